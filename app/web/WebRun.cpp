/*
 * Plays the game inside a browser page, which calls in for each frame instead of leaving a loop
 * running here. start() has to succeed first: it builds the store, the session, the window and
 * everything that draws, listens or sounds, and frame() then uses them without checking. Each
 * frame() drains the events, waits while the page is hidden, advances the scene through step() and
 * draws once. Along the way mark() collects start-up times, and state() reports them with the live
 * figures as JSON.
 */
#include "app/web/WebRun.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/SceneManager.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Vibration.h"
#include "engine/platform/sdl/InputRouter.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/Window.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebVibration.h"
#include "engine/render/Display.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/platform/web/PersistentFolder.h"
#include "engine/store/StoreError.h"
#include "game/core/GameContent.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/UIManager.h"
#include "app/AutoplayBot.h"
#include "app/GameIdentity.h"
#include "app/GameSession.h"

namespace app {

namespace {

constexpr double kBotFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // a stall longer than this is not replayed as game time

// The canvas's size on the page, in CSS pixels (the page lays it out; the window follows it).
EM_JS(int, webCanvasWidth, (), { return Math.max(200, Math.round(Module['canvas'].getBoundingClientRect().width)); });
// The floor keeps the window from ever being asked for at zero size: a canvas measured as 0 gives
// 200, one of 411.6 gives 412.
EM_JS(int, webCanvasHeight, (), { return Math.max(200, Math.round(Module['canvas'].getBoundingClientRect().height)); });

}  // namespace

WebRun::WebRun(Options options) : options_(std::move(options)) {}

WebRun::~WebRun() = default;

// On false, `error` holds the reason and the members made so far stay set, so the caller drops the
// whole run rather than calling frame().
bool WebRun::start(const std::string& storePath, std::string& error) {
    mark("saveRead", emscripten_get_now());
    try {
        store_ = engine::SettingsStore::openFile(storePath, kGameIdentity);
    } catch (const engine::StoreError& e) {
        error = e.what();
        return false;
    }
    // In the browser the file lives in memory until copied out: every save is copied as it commits.
    store_->setAfterCommit([] { engine::PersistentFolder::flush(); });
    // Attached before the session exists, so it is already in place while the first level loads.
    attached_ = std::make_unique<game::SavedProgressAttachment>(*store_);
    try {
        // Every level is checked once the first picture is up: reading them all through takes the page
        // longer than the first level does.
        session_ = std::make_unique<GameSession>("/assets", options_.seed, GameSession::LevelCheck::Later);
        mark("sessionMade", emscripten_get_now());
        if (session_->scenes().sceneCount() == 0) {
            error = "/assets/scenes/build.json: the build list names no scene";
            return false;
        }
        session_->start();
        mark("levelLoaded", emscripten_get_now());
        session_->setDebugTools(options_.debug);
        engine::Scene& scene = session_->scene();
        if (options_.autoplay) bot_ = std::make_unique<AutoplayBot>(scene);

        engine::Window::Options window;
        window.width = webCanvasWidth();
        window.height = webCanvasHeight();
        window.title = std::string(game::kGameTitle);
        window_ = std::make_unique<engine::Window>(window);
        // The renderer talks to OpenGL, so the window and its context come first.
        renderer_ = std::make_unique<engine::Renderer>(scene);
        input_ = std::make_unique<engine::InputRouter>(scene);
        sound_ = std::make_unique<engine::SdlAudio>(scene.system<engine::Audio>());
        vibration_ = std::make_unique<engine::WebVibration>(scene.system<engine::Vibration>());
        // Browsers hold sound back until the player has touched or clicked the page.
        engine::WebPage::startSoundOnFirstTouch();
        mark("canvasReady", emscripten_get_now());
    } catch (const std::exception& e) {
        error = std::string("the game could not start: ") + e.what();
        return false;
    }
    // Both clocks start after the loading, so neither the first step nor the first frame rate
    // counts it.
    lastFrameAt_ = emscripten_get_now();
    rateFrom_ = lastFrameAt_;
    return true;
}

// Called every frame with the page's present state; only a change does anything. Held input is
// released because the events that would end it may never arrive while the page is hidden.
void WebRun::pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) input_->releaseAll();
    sound_->setPaused(paused);
    // Back from the background the game goes on where it was, not a long frame later.
    if (!paused) lastFrameAt_ = emscripten_get_now();
}

void WebRun::mark(const char* name, double at) { marks_.emplace_back(name, at); }

bool WebRun::frame(std::string& error) {
    // One picture is up by now. The flag is set before the check, so it runs once even if it
    // throws.
    if (frames_ == 1 && !levelsChecked_) {
        levelsChecked_ = true;
        try {
            session_->checkLevels();
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        mark("levelsChecked", emscripten_get_now());
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        window_->handle(e);
        input_->handle(e, *window_);
    }
    // A hidden tab gets no frames at all from most browsers; those that still call are told to wait.
    pause(engine::WebPage::hidden());
    // Still true: false would make the caller stop the frames for good.
    if (paused_) return true;

    engine::Scene& scene = session_->scene();
    window_->updateDisplay(scene.system<engine::Display>());
    const double now = emscripten_get_now();
    // Milliseconds become seconds here; a stall of 2500 ms counts as 0.1 s.
    const double elapsed = std::min((now - lastFrameAt_) / 1000.0, kLongestFrame);
    lastFrameAt_ = now;
    if (bot_) {
        // The drawing is what costs in a browser, not the game: a page that draws 20 times a second
        // still plays the bot's minute in a minute, on the very steps a faster page takes.
        owedSeconds_ += elapsed;
        // Whole steps are taken and the rest is carried over: frames of 0.04 s owe 2.4, 2.8 and
        // then 3.2 steps, so they take 2, 2 and 3. A frame owing less than one step still takes
        // one, and the shortfall is not carried.
        int steps = std::max(1, static_cast<int>(owedSeconds_ / kBotFrame));
        owedSeconds_ = std::max(0.0, owedSeconds_ - steps * kBotFrame);
        for (; steps > 0; --steps) step(kBotFrame);
    } else {
        step(elapsed);
    }
    if (frames_ == 0) mark("firstStepped", emscripten_get_now());
    const glm::ivec2 size = window_->drawableSize();
    renderer_->render(size.x, size.y);
    window_->present();

    ++frames_;
    if (firstFrameAt_ < 0.0) {
        firstFrameAt_ = emscripten_get_now();
        mark("firstFrame", firstFrameAt_);
    }
    ++rateFrames_;
    if (now - rateFrom_ >= 1000.0) {
        // Averaged over the time that really passed: 45 frames in 1500 ms give 30.
        framesPerSecond_ = rateFrames_ * 1000.0 / (now - rateFrom_);
        rateFrom_ = now;
        rateFrames_ = 0;
    }
    return true;
}

void WebRun::step(double dt) {
    engine::Scene& scene = session_->scene();
    input_->update();
    if (bot_) bot_->step();
    scene.frame(static_cast<float>(dt));
    ++steps_;
    // Filling figures_ closes this condition, so the figures are taken once, at the first step
    // that reaches the asked time.
    if (figures_.empty() && bot_ && options_.seconds > 0.0 && scene.clock().time() >= options_.seconds) takeFigures();
}

void WebRun::takeFigures() {
    bot_->observe();
    nlohmann::json figures = {{"seed", options_.seed},
                              {"seconds", session_->scene().clock().time()},
                              {"steps", steps_},
                              {"autoplay", bot_->report()}};
    if (const game::UIManager* ui = game::UIManager::Instance) figures["balance"] = ui->inGameScore;
    figures_ = figures.dump();
}

std::string WebRun::state() const {
    nlohmann::json s = {{"frames", frames_}, {"steps", steps_}, {"fps", framesPerSecond_}, {"firstFrameMs", firstFrameAt_}};
    nlohmann::json& start = s["start"] = nlohmann::json::object();
    for (const auto& [name, at] : marks_) start[name] = at;
    // Before the session exists only the counters and start-up times can be told. Past this point
    // store_ is set too, since start() opens it first.
    if (!session_) return s.dump();
    engine::Scene& scene = session_->scene();
    s["seconds"] = scene.clock().time();
    s["sceneIndex"] = session_->scenes().activeSceneIndex();
    if (const game::UIManager* ui = game::UIManager::Instance) s["balance"] = ui->inGameScore;
    s["saved"] = store_->committedFloat(game::SaveKeys::Score.name);
    s["flushes"] = engine::PersistentFolder::flushesDone();
    s["flushFailures"] = engine::PersistentFolder::flushesFailed();
    for (game::PlayerMovement* walk : scene.findComponents<game::PlayerMovement>()) {
        const glm::vec3 at = walk->object().transform().position();
        s["player"] = {at.x, at.y, at.z};
        break;
    }
    if (window_) {
        const glm::ivec2 size = window_->drawableSize();
        s["drawable"] = {size.x, size.y};
        s["pixelRatio"] = window_->pixelRatio();
    }
    if (renderer_) s["drawCalls"] = renderer_->stats().drawCalls;
    // Parsed back so that the figures nest as an object, not as one quoted string.
    if (!figures_.empty()) s["figures"] = nlohmann::json::parse(figures_);
    return s.dump();
}

}  // namespace app
