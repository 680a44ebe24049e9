#pragma once

#include <memory>
#include <optional>
#include <string>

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
// hand, a frame is the real time since the last (clamped); with --autoplay every frame is exactly
// 1/60 s, so a run with one seed repeats and its figures can be compared.
class WebRun {
public:
    explicit WebRun(Options options);
    ~WebRun();
    WebRun(const WebRun&) = delete;
    WebRun& operator=(const WebRun&) = delete;

    // Opens the store in the persistent folder, the game and the canvas. False, with a message for
    // the page, when it cannot.
    bool start(const std::string& storePath, std::string& error);
    void frame();  // one browser frame: events, a scene frame, the picture
    // What the page may read of the run, as JSON: frames, game seconds, frame rate, balance, the
    // saved balance, where the cowboy stands, the canvas, and the bot's figures once --seconds passed.
    std::string state() const;

private:
    void pause(bool paused);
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
    double lastFrameAt_ = 0.0;   // page milliseconds
    long long frames_ = 0;
    double firstFrameAt_ = -1.0;  // page milliseconds from its load to the first picture
    double rateFrom_ = 0.0;       // the frame-rate window: its start and the frames in it
    int rateFrames_ = 0;
    double framesPerSecond_ = 0.0;
    std::string figures_;         // the bot's report at --seconds, as JSON; empty before
};

}  // namespace app
