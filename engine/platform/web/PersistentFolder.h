#pragma once

#include <functional>
#include <string>

namespace engine {

// A folder of the program's file system that outlasts the page: kept in the browser's persistent
// storage (IndexedDB), read into memory before the program needs it and copied back out on request.
// One page at a time may have it: a second tab of the same site is refused while the first lives.
class PersistentFolder {
public:
    // Says whether the folder could be had: empty when it is ready to use, else why not, a sentence.
    using Ready = std::function<void(const std::string& refusal)>;

    // Mounts `folder`, takes the page's hold on it and reads what storage keeps; `ready` is called once,
    // later (storage answers asynchronously), from the page's own turn of events.
    static void open(const std::string& folder, Ready ready);
    // Copies the folder out to storage. One copy runs at a time; a request while one runs makes one
    // more afterwards, so the last change is always copied.
    static void flush();
    static int flushesDone();  // copies that finished, successful or not, since the page loaded
    static int flushesFailed();  // copies storage refused (the browser's storage full or denied)
};

}  // namespace engine
