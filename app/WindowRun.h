#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
class SettingsStore;
class Window;
class Renderer;
}  // namespace engine

namespace app {

// The game in its window: window events, the input router, one scene frame of the real time that
// passed (clamped), the renderer and the swap, at the pace engine::RunSettings asks for (its target
// frame rate and vsync count, read every frame), until the window closes. For a screenshot it
// instead runs a set number of frames of exactly 1/60 s, so the picture repeats, and saves the last
// one as a PNG (only the last few frames are drawn: the rest just play). A played window opens where
// WindowPlacement says and is remembered in the store when its size changes and when it closes; a
// screenshot is always the size asked, whatever the screen.
class WindowRun {
public:
    struct Settings {
        int width = 540;             // window points (pixels of a screenshot)
        int height = 960;
        bool sizeAsked = false;      // the size came from the command line: it wins over any other
        engine::SettingsStore* store = nullptr;  // keeps the window's size and place between runs; none: not kept
        std::string screenshotPath;  // empty: play
        int frames = 30;             // frames before the screenshot
        std::function<void()> beforeFrame;  // called before each frame, after the input (the bot steers here)
    };

    explicit WindowRun(Settings settings) : settings_(std::move(settings)) {}

    // Opens the window and runs `scene` in it; the exit code. No display: a message and 1.
    int run(engine::Scene& scene);

private:
    int play(engine::Scene& scene, engine::Window& window, engine::Renderer& renderer);
    int screenshot(engine::Scene& scene, engine::Renderer& renderer);
    void keepPlacement(const engine::Window& window) const;

    Settings settings_;
};

}  // namespace app
