#pragma once

#include <functional>

namespace engine {

// The page the program runs in: its frame callback (the browser's, once a display refresh, in place of
// a loop of the program's own, which would never let the page draw), whether the tab is hidden, and
// its sound started on the first touch or key, as browsers allow only then.
class WebPage {
public:
    // Calls `frame` once a display refresh from now on; the program's main returns and the page runs it.
    static void runFrames(std::function<void()> frame);
    static void stopFrames();  // no more calls of the frame; the page keeps its last picture
    static bool hidden();  // the tab is in the background or the window minimised: nothing should run
    // Resumes the page's sound on the first touch, click or key (the sound device is open but silent
    // until then); at once when the browser already lets it play.
    static void startSoundOnFirstTouch();
    static bool soundRunning();  // whether the page's sound plays now
};

}  // namespace engine
