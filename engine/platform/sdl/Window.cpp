/*
 * Owns an SDL window and its OpenGL ES context, and turns SDL's events into flags the application
 * polls. handle() records closing, minimising, focus, damage and size changes; takeRedraw() and
 * takeResized() each report their flag once and clear it. Sizes, position and fullscreen state are
 * not stored but asked of SDL on each call, and updateDisplay() passes the current ones on to the
 * game's Display.
 */
#include "engine/platform/sdl/Window.h"

#include "engine/platform/sdl/WindowError.h"
#include "engine/render/Display.h"

namespace engine {

std::vector<Window::Area> Window::usableAreas() {
    std::vector<Area> areas;
    // SDL counts initialisations per subsystem, so this pairs with the quit below and works with
    // or without a window open.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return areas;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        // Falls back to the display's full bounds when the usable part is unknown, and skips the
        // display if both queries fail.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
        if (r.w > 0 && r.h > 0) areas.push_back({{r.x, r.y}, {r.w, r.h}});
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return areas;
}

Window::Window(const Options& options) {
    // Touches arrive as finger events only; letting SDL copy them into mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction is off too, so a mouse press does not also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
    }
    // With no display SDL falls back to drivers that draw nowhere; a game nobody can see is no use,
    // unless someone asked for such a driver on purpose.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("cannot open a window: no display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the renderer's show-through pass
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    const int x = options.position ? options.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = options.position ? options.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!window_) {
        // Copied before the cleanup, whose SDL calls may overwrite the error text. A throwing
        // constructor never reaches the destructor, so each failure path undoes its own steps.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("cannot open a window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("cannot make an OpenGL ES 3.0 context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(0);
    SDL_SetWindowMinimumSize(window_, 200, 200);
}

Window::~Window() {
    // Reverse order of creation: the context goes before the window it was made for, and the video
    // system last.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Events of other windows are ignored; SDL_QUIT above carries no window and counts for
            // the whole application.
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Only the minimised flag is cleared. A window restored without focus stays
                    // paused until FOCUS_GAINED arrives.
                    minimised_ = false;
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
                case SDL_WINDOWEVENT_EXPOSED: redraw_ = true; break;
                // SDL sends this for size changes made by the user and by the program alike, so
                // toggling fullscreen is covered as well.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    redraw_ = true;
                    resized_ = true;
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // A held key repeats its key-down event; without this check fullscreen would flip back
            // and forth.
            if (e.key.repeat) break;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                ((e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT))) {
                toggleFullscreen();
            }
            break;
        default:
            break;
    }
}

// Several damaging events between two calls merge into a single true.
bool Window::takeRedraw() {
    const bool r = redraw_;
    redraw_ = false;
    return r;
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::position() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return {x, y};
}

// The desktop mask contains the plain fullscreen bit, so either kind of fullscreen gives true.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::takeResized() {
    const bool r = resized_;
    resized_ = false;
    return r;
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

float Window::pixelRatio() const {
    const glm::ivec2 points = size();
    // A drawable 1080 wide over a window 540 wide gives 2. Only widths are compared, and a zero
    // width gives 1 rather than a division by zero.
    return points.x > 0 ? static_cast<float>(drawableSize().x) / static_cast<float>(points.x) : 1.0f;
}

void Window::updateDisplay(Display& display) const {
    display.setSize(glm::vec2(drawableSize()));
    display.setPixelRatio(pixelRatio());
}

void Window::toggleFullscreen() {
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw_ = true;
}

void Window::present() { SDL_GL_SwapWindow(window_); }

int Window::setVSync(int count) {
    // Tries the count, then 1, then gives up: 3 goes 3, 1, 0. A negative count is treated as 0,
    // which skips the loop and turns waiting off.
    for (int tried = count < 0 ? 0 : count; tried > 0; tried = tried > 1 ? 1 : 0) {
        if (SDL_GL_SetSwapInterval(tried) == 0) return tried;
    }
    SDL_GL_SetSwapInterval(0);
    return 0;
}

}  // namespace engine
