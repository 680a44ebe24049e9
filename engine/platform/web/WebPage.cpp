#include "engine/platform/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace engine {

namespace {

std::function<void()>& frameCallback() {
    static std::function<void()> frame;
    return frame;
}

void runOneFrame() { frameCallback()(); }

// SDL keeps its sound's context on Module.SDL2; browsers start it suspended until a gesture.
EM_JS(void, webStartSoundOnGesture, (), {
    const resume = () => {
        const sound = Module['SDL2'] && Module['SDL2'].audioContext;
        if (sound && sound.state !== 'running') sound.resume();
    };
    resume();
    for (const name of ['pointerdown', 'touchend', 'keydown', 'mousedown']) {
        window.addEventListener(name, resume, {capture: true, passive: true});
    }
});

EM_JS(int, webSoundRunning, (), {
    const sound = Module['SDL2'] && Module['SDL2'].audioContext;
    return sound && sound.state === 'running' ? 1 : 0;
});

}  // namespace

void WebPage::runFrames(std::function<void()> frame) {
    frameCallback() = std::move(frame);
    // 0: at the display's rate (requestAnimationFrame); no simulated loop, so main returns normally.
    emscripten_set_main_loop(runOneFrame, 0, 0);
}

void WebPage::stopFrames() { emscripten_cancel_main_loop(); }

bool WebPage::hidden() {
    EmscriptenVisibilityChangeEvent state;
    if (emscripten_get_visibility_status(&state) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    return state.hidden != 0;
}

void WebPage::startSoundOnFirstTouch() { webStartSoundOnGesture(); }

bool WebPage::soundRunning() { return webSoundRunning() != 0; }

}  // namespace engine
