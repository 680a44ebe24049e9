#include "app/WindowRun.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <iostream>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/assets/AssetError.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Vibration.h"
#include "engine/platform/sdl/InputRouter.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/platform/sdl/SdlVibration.h"
#include "engine/platform/sdl/Window.h"
#include "engine/platform/sdl/WindowError.h"
#include "engine/render/Display.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/RunSettings.h"
#include "game/core/GameContent.h"
#include "app/WindowPlacement.h"

namespace app {

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr double kLongestFrame = 0.1;  // a stall longer than this is not replayed as game time

// Writes RGBA rows, bottom row first, as an opaque RGB PNG.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = &rgba[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4];
        std::uint8_t* to = &rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3];
        for (int x = 0; x < width; ++x) {
            to[x * 3 + 0] = from[x * 4 + 0];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace

int WindowRun::run(engine::Scene& scene) {
    const bool shot = !settings_.screenshotPath.empty();
    int code = 1;
    try {
        engine::Window::Options options;
        options.width = settings_.width;
        options.height = settings_.height;
        if (!shot) {
            const WindowPlacement::Saved saved =
                settings_.store ? WindowPlacement::load(*settings_.store) : WindowPlacement::Saved{};
            const std::optional<glm::ivec2> asked =
                settings_.sizeAsked ? std::optional(glm::ivec2(settings_.width, settings_.height)) : std::nullopt;
            const WindowPlacement::Area place = WindowPlacement::choose(engine::Window::usableAreas(), saved, asked);
            options.width = place.size.x;
            options.height = place.size.y;
            options.position = place.position;
        }
        options.visible = !shot;
        options.title = std::string(game::kGameTitle);
        engine::Window window(options);
        engine::Renderer renderer(scene);
        code = shot ? screenshot(scene, renderer) : play(scene, window, renderer);
    } catch (const engine::WindowError& e) {
        std::cerr << "lariat: " << e.what()
                  << "\nlariat: the game needs a display with OpenGL ES 3.0; use --headless to run without one\n";
        code = 1;
    } catch (const engine::AssetError&) {
        // A level or template that cannot be built is the game's error, reported like one at start-up.
        SDL_Quit();
        throw;
    } catch (const std::runtime_error& e) {
        // Shader and framebuffer faults: the driver cannot draw what the game needs.
        std::cerr << "lariat: cannot draw: " << e.what() << "\n";
        code = 1;
    }
    SDL_Quit();
    return code;
}

int WindowRun::play(engine::Scene& scene, engine::Window& window, engine::Renderer& renderer) {
    engine::InputRouter input(scene);
    engine::SdlAudio sound(scene.system<engine::Audio>());
    if (!sound.isOpen()) std::cerr << "lariat: no sound device (" << sound.deviceError() << "); playing silently\n";
    engine::SdlVibration rumble(scene.system<engine::Vibration>());
    engine::Display& display = scene.system<engine::Display>();
    engine::FramePacer pacer;
    // The game's bootstrap sets the pace while the first level loads, and may change it later: both
    // are read every frame, and the swap is set again whenever the count asked for changes.
    std::optional<int> vSyncAsked;
    int vSyncInEffect = 0;

    bool wasPaused = false;
    while (!window.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window.handle(e);
            input.handle(e, window);
        }
        if (window.quitRequested()) break;
        // Kept as soon as the size settles in a frame, so a crash later does not lose it; a move is
        // kept when the window closes.
        if (window.takeResized()) keepPlacement(window);
        window.updateDisplay(display);
        const glm::ivec2 size = window.drawableSize();

        if (window.paused()) {
            // Minimised or in the background: no game time passes and the sound stops; a damaged
            // picture is redrawn as it was.
            if (!wasPaused) {
                input.releaseAll();
                sound.setPaused(true);
                wasPaused = true;
            }
            if (window.takeRedraw()) {
                renderer.render(size.x, size.y);
                window.present();
            }
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (wasPaused) {
            sound.setPaused(false);
            pacer.reset();  // resume where it was, not a long frame later
            wasPaused = false;
        }
        window.takeRedraw();

        if (engine::RunSettings::vSyncCount != vSyncAsked) {
            vSyncAsked = engine::RunSettings::vSyncCount;
            vSyncInEffect = window.setVSync(*vSyncAsked);
        }
        pacer.followRunSettings(vSyncInEffect > 0);
        const double dt = std::min(pacer.beginFrame(), kLongestFrame);
        input.update();
        if (settings_.beforeFrame) settings_.beforeFrame();
        scene.frame(static_cast<float>(dt));
        renderer.render(size.x, size.y);
        window.present();
        pacer.waitForNextFrame();
    }
    keepPlacement(window);
    return 0;
}

void WindowRun::keepPlacement(const engine::Window& window) const {
    // Fullscreen and minimised are passing states; the next start opens as the window was before them.
    if (!settings_.store || window.fullscreen() || window.minimised()) return;
    WindowPlacement::save(*settings_.store, {window.position(), window.size()});
}

int WindowRun::screenshot(engine::Scene& scene, engine::Renderer& renderer) {
    const int w = settings_.width, h = settings_.height;
    engine::Display& display = scene.system<engine::Display>();
    display.setSize(glm::vec2(w, h));
    display.setPixelRatio(1.0f);
    const int frames = std::max(settings_.frames, 1);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < frames; ++i) {
        // Ctrl+C and a polite kill arrive as a quit request; a screenshot run heeds them too.
        SDL_PumpEvents();
        if (SDL_HasEvent(SDL_QUIT)) {
            std::cerr << "lariat: stopped before the screenshot was taken\n";
            return 1;
        }
        if (settings_.beforeFrame) settings_.beforeFrame();
        scene.frame(static_cast<float>(kFrameTime));
        // A long run up to the picture (a bot playing for minutes) need not be drawn frame by frame;
        // the last few are, so what is drawn once (portraits, uploads) is ready for the picture.
        if (i + 1 < frames) {
            if (frames - i <= 10) renderer.render(w, h);
        } else {
            pixels = renderer.renderToImage(w, h);
        }
    }
    if (!writePng(settings_.screenshotPath, w, h, pixels)) {
        std::cerr << "lariat: could not write the screenshot to " << settings_.screenshotPath << "\n";
        return 1;
    }
    const engine::RenderStats& s = renderer.stats();
    std::cout << "lariat: wrote " << settings_.screenshotPath << " (" << w << " x " << h << ") after " << frames
              << " frames: " << s.drawCalls << " draw calls, " << s.triangles << " triangles (" << s.shadowTriangles
              << " in the shadow map), " << s.modelsSeen << " models in view | " << engine::Renderer::description()
              << "\n";
    return 0;
}

}  // namespace app
