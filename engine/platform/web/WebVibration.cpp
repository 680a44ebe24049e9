#include "engine/platform/web/WebVibration.h"

#include <emscripten/emscripten.h>

#include "engine/platform/Vibration.h"

namespace engine {

namespace {

EM_JS(int, webCanVibrate, (), { return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function'; });

// A page that has had no tap yet may not vibrate; the browser then refuses quietly, which is right.
EM_JS(void, webVibrate, (int ms), {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});

}  // namespace

WebVibration::WebVibration(Vibration& vibration) : vibration_(vibration) { vibration_.attach(this); }

WebVibration::~WebVibration() { vibration_.attach(nullptr); }

void WebVibration::vibrate(int milliseconds) {
    if (milliseconds > 0) webVibrate(milliseconds);
}

bool WebVibration::available() { return webCanVibrate() != 0; }

}  // namespace engine
