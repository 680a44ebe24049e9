#pragma once

#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace engine {

class Display;

// The application's window with its OpenGL ES 3.0 context: the size and place the application asks
// for (centred on the first display unless told where), resizable to any shape, high-DPI aware,
// fullscreen on F11 or Alt+Enter. It pauses while minimised or out of focus and asks to quit when
// closed. Vsync starts off; setVSync turns it on as RunSettings asks.
class Window {
public:
    // A rectangle of the desktop, in window points: top-left corner and size.
    struct Area {
        glm::ivec2 position{0};
        glm::ivec2 size{0};
    };

    struct Options {
        int width = 540;          // window points
        int height = 960;
        std::optional<glm::ivec2> position;  // top-left corner on the desktop; none: centred
        bool visible = true;      // false for screenshots
        std::string title;        // the application's name, in the title bar
    };

    // Each display's usable area (without task bars and docks), the first display first; empty when
    // the video system cannot say.
    static std::vector<Area> usableAreas();

    // Opens the window and makes its context current; throws WindowError saying why it cannot.
    explicit Window(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reacts to one event: close, focus, minimise, restore, exposure and the fullscreen keys.
    void handle(const SDL_Event& event);
    bool quitRequested() const { return quit_; }   // closed, or the system asked us to stop
    bool paused() const { return minimised_ || unfocused_; }  // no game time passes
    bool takeRedraw();                             // the picture was damaged since last asked
    glm::ivec2 size() const;                       // window points
    glm::ivec2 position() const;                   // top-left corner on the desktop, window points
    bool fullscreen() const;                       // desktop-sized fullscreen is on
    bool minimised() const { return minimised_; }  // shown as an icon only
    bool takeResized();                            // the size changed since last asked
    glm::ivec2 drawableSize() const;               // framebuffer pixels
    float pixelRatio() const;                      // pixels per point (2 on a high-DPI screen)
    void updateDisplay(Display& display) const;    // hands the drawable size and pixel ratio to the game
    void toggleFullscreen();                       // desktop-sized fullscreen and back
    void present();                                // shows the frame just drawn
    // Waits for `count` display refreshes at each present (0: none); the count in effect, which is
    // lower when the driver refuses (1 for a count it cannot do, else 0).
    int setVSync(int count);
    SDL_Window* sdl() const { return window_; }    // the SDL window

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool quit_ = false;
    bool minimised_ = false;
    bool unfocused_ = false;
    bool redraw_ = false;
    bool resized_ = false;
};

}  // namespace engine
