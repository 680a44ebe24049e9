#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/sdl/Window.h"

namespace engine {
class SettingsStore;
}

namespace app {

// Where and how big the game's window opens: the size asked on the command line, else the one the
// player left it at (shrunk to the display it is on), else the largest portrait 9:16 window that sits
// comfortably in the first display's usable area, at most 540 × 960. The place the player left it is
// kept while it is still on a display; otherwise the window is centred.
class WindowPlacement {
public:
    using Area = engine::Window::Area;

    // What the store remembers of the window as the player last left it.
    struct Saved {
        std::optional<glm::ivec2> size;      // window points
        std::optional<glm::ivec2> position;  // top-left corner on the desktop
    };

    // The window's rectangle from the displays' usable areas (first display first), what was saved
    // and the size asked for (none: choose one).
    static Area choose(const std::vector<Area>& usable, const Saved& saved, std::optional<glm::ivec2> asked);

    // The saved size and position; a part missing, or not a whole number, is left out.
    static Saved load(const engine::SettingsStore& store);
    // Keeps the window's size and position for the next start; writes only what changed.
    static void save(engine::SettingsStore& store, const Area& window);
};

}  // namespace app
