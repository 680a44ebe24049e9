#include "engine/platform/web/PersistentFolder.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace engine {

namespace {

PersistentFolder::Ready& readyCall() {
    static PersistentFolder::Ready ready;
    return ready;
}

// The page's hold is a Web Lock named after the folder, kept until the page goes; where the browser
// has no locks (an old one, or a page not served from a secure origin) every tab may open it.
EM_JS(void, webOpenFolder, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    const done = (refusal) => Module['ccall']('engine_web_folder_ready', null, ['string'], [refusal]);
    const load = () => {
        try { FS.mkdir(folder); } catch (e) {}
        FS.mount(IDBFS, {}, folder);
        FS.syncfs(true, (error) => done(error ? "the page's storage cannot be read (" + error + ")" : ""));
    };
    if (typeof navigator === 'undefined' || !navigator.locks) { load(); return; }
    navigator.locks.request('folder:' + folder, {ifAvailable: true}, (lock) => {
        if (!lock) {
            done('it is in use by another tab of this site');
            return;
        }
        load();
        return new Promise(() => {});  // held for the page's life
    });
});

EM_JS(void, webFlushFolder, (), {
    const state = Module['engineFolderFlush'] || (Module['engineFolderFlush'] = {running: false, again: false});
    if (state.running) { state.again = true; return; }
    const run = () => {
        state.running = true;
        state.again = false;
        FS.syncfs(false, (error) => {
            Module['_engine_web_folder_flushed'](error ? 1 : 0);
            state.running = false;
            if (state.again) run();
        });
    };
    run();
});

int flushes = 0;
int failures = 0;

}  // namespace

void PersistentFolder::open(const std::string& folder, Ready ready) {
    readyCall() = std::move(ready);
    webOpenFolder(folder.c_str());
}

void PersistentFolder::flush() { webFlushFolder(); }

int PersistentFolder::flushesDone() { return flushes; }

int PersistentFolder::flushesFailed() { return failures; }

}  // namespace engine

extern "C" {

// Storage's answers come back through these (exported to the page's script).
EMSCRIPTEN_KEEPALIVE void engine_web_folder_ready(const char* refusal) {
    engine::PersistentFolder::Ready ready = std::move(engine::readyCall());
    if (ready) ready(refusal ? refusal : "");
}

EMSCRIPTEN_KEEPALIVE void engine_web_folder_flushed(int failed) {
    ++engine::flushes;
    if (failed) ++engine::failures;
}

}
