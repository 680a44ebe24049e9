#include "app/WindowPlacement.h"

#include <algorithm>
#include <string_view>

#include "engine/store/SettingsStore.h"

namespace app {

namespace {

// The window's keys in the settings store: the application's own, beside the game's progress.
constexpr std::string_view kWidthKey = "window.width";
constexpr std::string_view kHeightKey = "window.height";
constexpr std::string_view kXKey = "window.x";
constexpr std::string_view kYKey = "window.y";

constexpr glm::ivec2 kLargestDefault{540, 960};
// Title bars and frames are outside the usable area's count; a tenth of it leaves room for them.
constexpr double kDefaultShare = 0.9;
constexpr int kSmallest = 200;  // the window's own minimum size
// A saved place counts as on a display when this much of the window (or all of a smaller one) shows.
constexpr int kVisibleEnough = 64;

using Area = WindowPlacement::Area;

// How much of `window` lies inside `area`, in each direction.
glm::ivec2 overlap(const Area& window, const Area& area) {
    const glm::ivec2 lo = glm::max(window.position, area.position);
    const glm::ivec2 hi = glm::min(window.position + window.size, area.position + area.size);
    return glm::max(hi - lo, glm::ivec2(0));
}

// The display the window shows on most, or none when too little of it shows on any.
const Area* displayHolding(const std::vector<Area>& usable, const Area& window) {
    const Area* best = nullptr;
    long long bestShown = 0;
    for (const Area& a : usable) {
        const glm::ivec2 o = overlap(window, a);
        const glm::ivec2 needed = glm::min(window.size, glm::ivec2(kVisibleEnough));
        const long long shown = static_cast<long long>(o.x) * o.y;
        if (o.x >= needed.x && o.y >= needed.y && shown > bestShown) {
            best = &a;
            bestShown = shown;
        }
    }
    return best;
}

// `size` made smaller, keeping its shape, until it fits `room`; never below the window's minimum.
// Whole numbers throughout, so the side that binds comes out exactly as big as the room.
glm::ivec2 shrunkToFit(glm::ivec2 size, glm::ivec2 room) {
    if (size.x <= room.x && size.y <= room.y) return size;
    glm::ivec2 shrunk;
    if (static_cast<long long>(room.x) * size.y <= static_cast<long long>(room.y) * size.x) {
        shrunk = {room.x, static_cast<int>(static_cast<long long>(room.x) * size.y / size.x)};
    } else {
        shrunk = {static_cast<int>(static_cast<long long>(room.y) * size.x / size.y), room.y};
    }
    return glm::max(shrunk, glm::ivec2(kSmallest));
}

// The portrait window for a display: 9:16, as large as the share of its usable area allows.
glm::ivec2 portraitFor(const Area& area) {
    const glm::ivec2 room(static_cast<int>(area.size.x * kDefaultShare), static_cast<int>(area.size.y * kDefaultShare));
    return shrunkToFit(kLargestDefault, room);
}

glm::ivec2 centredIn(const Area& area, glm::ivec2 size) { return area.position + (area.size - size) / 2; }

}  // namespace

Area WindowPlacement::choose(const std::vector<Area>& usable, const Saved& saved, std::optional<glm::ivec2> asked) {
    // With nothing known of the displays the window opens as asked, or as saved, or at the largest
    // default, where it was or else at the desktop's corner.
    if (usable.empty()) return {saved.position.value_or(glm::ivec2(0)), asked.value_or(saved.size.value_or(kLargestDefault))};

    glm::ivec2 size = asked ? *asked : saved.size ? *saved.size : portraitFor(usable.front());
    const Area* display = nullptr;
    if (saved.position) display = displayHolding(usable, {*saved.position, size});
    const Area& room = display ? *display : usable.front();
    if (!asked && saved.size) size = shrunkToFit(size, room.size);

    // A window left across two displays, or partly past an edge, opens that way again.
    return {display ? *saved.position : centredIn(room, size), size};
}

WindowPlacement::Saved WindowPlacement::load(const engine::SettingsStore& store) {
    Saved saved;
    constexpr int kNone = -1;
    const int w = store.getInt(kWidthKey, kNone), h = store.getInt(kHeightKey, kNone);
    if (w >= kSmallest && h >= kSmallest) saved.size = glm::ivec2(w, h);
    {
        // Any int is a place (left of or above the first display is negative), so two fallbacks that
        // differ tell a saved int from one absent or of another type.
        const int x = store.getInt(kXKey, 0), y = store.getInt(kYKey, 0);
        if (store.getInt(kXKey, 1) == x && store.getInt(kYKey, 1) == y) saved.position = glm::ivec2(x, y);
    }
    return saved;
}

void WindowPlacement::save(engine::SettingsStore& store, const Area& window) {
    // Two fallbacks that differ tell an int that is there from one that is absent or of another type.
    const auto keep = [&store](std::string_view key, int value) {
        if (store.getInt(key, value) != value || store.getInt(key, value ^ 1) != value) store.setInt(key, value);
    };
    keep(kWidthKey, window.size.x);
    keep(kHeightKey, window.size.y);
    keep(kXKey, window.position.x);
    keep(kYKey, window.position.y);
}

}  // namespace app
