// The program in a browser page (make web). The page passes its address's query as arguments: the
// same options as the desktop program's window mode, plus --figures-at N, the game seconds of an
// --autoplay run after which the page can read the bot's figures.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/web/PersistentFolder.h"
#include "engine/platform/web/WebPage.h"
#include "app/Options.h"
#include "app/web/WebRun.h"

namespace {

constexpr const char* kSaveFolder = "/save";

std::unique_ptr<app::WebRun>& theRun() {
    static std::unique_ptr<app::WebRun> run;
    return run;
}

// What keeps the game from starting, shown over the canvas (the page's own element) and on the console.
EM_JS(void, webShowProblem, (const char* text), {
    const problem = UTF8ToString(text);
    if (Module['showProblem']) Module['showProblem'](problem);
});

void refuse(const std::string& why) {
    std::cerr << "lariat: " << why << "\n";
    webShowProblem(why.c_str());
}

}  // namespace

extern "C" {

// The run's state as JSON (WebRun::state), for the page and its tests; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lariat_web_state() {
    static std::string text;
    text = theRun() ? theRun()->state() : "{}";
    return text.c_str();
}

}

int main(int argc, char** argv) {
    const double mainAt = emscripten_get_now();
    std::vector<std::string> args;
    double figuresAt = 0.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--figures-at" && i + 1 < argc) {
            figuresAt = std::atof(argv[++i]);
        } else {
            args.push_back(a);
        }
    }
    std::string error;
    auto options = app::parseOptions(args, error);
    if (!options) {
        refuse(error);
        return 2;
    }
    options->seconds = figuresAt;
    // The store's file must be read from the browser's storage before the game may look at it.
    engine::PersistentFolder::open(kSaveFolder, [options = *options, mainAt](const std::string& refusal) {
        if (!refusal.empty()) {
            refuse(std::string("the saved game cannot be opened: ") + refusal);
            return;
        }
        theRun() = std::make_unique<app::WebRun>(options);
        theRun()->mark("main", mainAt);
        std::string why;
        if (!theRun()->start(std::string(kSaveFolder) + "/settings.db", why)) {
            refuse(why);
            theRun().reset();
            return;
        }
        engine::WebPage::runFrames([] {
            std::string problem;
            if (theRun()->frame(problem)) return;
            refuse(problem);
            engine::WebPage::stopFrames();
        });
    });
    return 0;
}
