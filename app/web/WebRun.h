#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Options.h"

namespace engine {
class InputRouter;
class Renderer;
class SdlAudio;
class SettingsStore;
class WebVibration;
class Window;
}  // namespace engine

namespace game {
class SavedProgressAttachment;
}

namespace app {

class AutoplayBot;
class GameSession;

// The game in a browser page: everything the native window run keeps on its stack lives here on the
// heap, since the page calls frame() once a display refresh and main has long returned. Played by
// hand, a frame is the real time since the last (clamped); with --autoplay the game steps exactly
// 1/60 s at a time, as many steps as real time has passed (at least one, at most six) and draws the
// last, so a run with one seed repeats whatever the page's frame rate and keeps up with the clock.
class WebRun {
public:
    explicit WebRun(Options options);
    ~WebRun();
    WebRun(const WebRun&) = delete;
    WebRun& operator=(const WebRun&) = delete;

    // Opens the store in the persistent folder, the game and the canvas. False, with a message for
    // the page, when it cannot.
    bool start(const std::string& storePath, std::string& error);
    // A step of the start at the page's time `at` (milliseconds from its load), listed in state().
    void mark(const char* name, double at);
    // One browser frame: events, the scene's frames, the picture. False, with a message for the page,
    // when the game cannot go on (a broken level, found by the check the second frame makes).
    bool frame(std::string& error);
    // What the page may read of the run, as JSON: frames, game seconds, frame rate, balance, the
    // saved balance, where the cowboy stands, the canvas, the start's steps (page milliseconds) and the
    // bot's figures once --seconds passed.
    std::string state() const;

private:
    void pause(bool paused);
    void step(double dt);  // one scene frame, with the bot's step first
    void takeFigures();

    Options options_;
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<game::SavedProgressAttachment> attached_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<AutoplayBot> bot_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::InputRouter> input_;
    std::unique_ptr<engine::SdlAudio> sound_;
    std::unique_ptr<engine::WebVibration> vibration_;

    bool paused_ = false;
    bool levelsChecked_ = false;
    double lastFrameAt_ = 0.0;   // page milliseconds
    double owedSeconds_ = 0.0;   // autoplay: real time not yet stepped
    long long steps_ = 0;        // scene frames stepped
    long long frames_ = 0;
    double firstFrameAt_ = -1.0;  // page milliseconds from its load to the first picture
    double rateFrom_ = 0.0;       // the frame-rate window: its start and the frames in it
    int rateFrames_ = 0;
    double framesPerSecond_ = 0.0;
    std::vector<std::pair<std::string, double>> marks_;  // the start's steps, in order
    std::string figures_;         // the bot's report at --seconds, as JSON; empty before
};

}  // namespace app
