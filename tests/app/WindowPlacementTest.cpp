// Where the game's window opens: the display's usable area, the saved size and place and --size, and
// the saved part's way through the settings store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowPlacement.h"
#include "engine/store/SettingsStore.h"

namespace {

using app::WindowPlacement;
using Area = WindowPlacement::Area;
using glm::ivec2;

// Areas are written position first, then size. The task bar matters to the numbers below: nine
// tenths of 728 is 655, and 655 × 9 / 16 gives a width of 368, both rounded down.
const std::vector<Area> kLaptop{{{0, 0}, {1366, 728}}};                   // 1366 × 768 less a task bar
const std::vector<Area> kLarge{{{0, 0}, {2560, 1400}}};
// The second display is lower than the first, 984 against 1040, so an expected height shows which
// display a window was fitted to.
const std::vector<Area> kTwo{{{0, 0}, {1920, 1040}}, {{1920, 0}, {1280, 984}}};  // a second display on the right

struct Case {
    const char* what;
    std::vector<Area> usable;
    // Size comes first here and position second, the reverse of Area, so a swapped pair still
    // compiles. Either half may be empty on its own.
    WindowPlacement::Saved saved;
    // Empty when no --size is given. A given size is taken as it is, even when wider than the
    // screen: 1600 on 1366 centres at (1366 - 1600) / 2 = -117.
    std::optional<ivec2> asked;
    Area expected;
};

TEST(WindowPlacement, ChoosesTheWindowFromTheDisplaysTheSavedWindowAndTheAskedSize) {
    // A place counts by how much of the window shows: at x 1200 on the laptop 166 pixels remain
    // and it is kept, at x 1340 only 26 and it is dropped. A saved place without a size takes the
    // first display's default, 526 × 936, even when the place is on the second.
    const std::vector<Case> cases = {
        {"a low screen: the largest 9:16 in nine tenths of its height, centred", kLaptop, {}, {},
         {{499, 36}, {368, 655}}},
        {"a screen with room for it: 540 × 960, centred", kLarge, {}, {}, {{1010, 220}, {540, 960}}},
        {"on two displays the first one's size and middle", kTwo, {}, {}, {{697, 52}, {526, 936}}},
        {"the saved size at the saved place", kLaptop, {ivec2(400, 700), ivec2(100, 20)}, {},
         {{100, 20}, {400, 700}}},
        {"a saved size taller than the screen shrinks, keeping its shape", kLaptop,
         {ivec2(1080, 1920), ivec2(0, 0)}, {}, {{0, 0}, {409, 728}}},
        {"a saved place off every display is dropped: centred", kLaptop, {ivec2(400, 700), ivec2(3000, 2000)}, {},
         {{483, 14}, {400, 700}}},
        {"a place partly past the edge is kept", kLaptop, {ivec2(400, 700), ivec2(1200, 100)}, {},
         {{1200, 100}, {400, 700}}},
        {"a sliver on the screen is as good as off it", kLaptop, {ivec2(400, 700), ivec2(1340, 100)}, {},
         {{483, 14}, {400, 700}}},
        {"kept on the second display, shrunk to that one", kTwo, {ivec2(600, 1200), ivec2(2200, 0)}, {},
         {{2200, 0}, {492, 984}}},
        {"a saved place without a size: the default size there", kTwo, {{}, ivec2(2000, 20)}, {},
         {{2000, 20}, {526, 936}}},
        {"--size wins over the saved size and the screen", kLaptop, {ivec2(400, 700), {}}, ivec2(1600, 500),
         {{-117, 114}, {1600, 500}}},
        {"--size at the saved place", kTwo, {ivec2(400, 700), ivec2(2000, 50)}, ivec2(800, 600),
         {{2000, 50}, {800, 600}}},
        {"no display known: as saved", {}, {ivec2(700, 900), ivec2(5, 6)}, {}, {{5, 6}, {700, 900}}},
        {"no display known, nothing saved: 540 × 960", {}, {}, {}, {{0, 0}, {540, 960}}},
    };
    for (const Case& c : cases) {
        const Area got = WindowPlacement::choose(c.usable, c.saved, c.asked);
        EXPECT_EQ(got.size, c.expected.size) << c.what;
        EXPECT_EQ(got.position, c.expected.position) << c.what;
    }
}

TEST(WindowPlacement, TheSavedWindowComesBackFromTheStore) {
    auto store = engine::SettingsStore::openInMemory();
    WindowPlacement::Saved nothing = WindowPlacement::load(*store);
    EXPECT_FALSE(nothing.size);
    EXPECT_FALSE(nothing.position);

    // The negative x checks that the sign survives the store and isn't read as a missing value.
    WindowPlacement::save(*store, {{-300, 45}, {700, 1000}});
    EXPECT_EQ(store->getInt("window.width"), 700);
    EXPECT_EQ(store->getInt("window.height"), 1000);
    EXPECT_EQ(store->getInt("window.x"), -300);
    EXPECT_EQ(store->getInt("window.y"), 45);
    const WindowPlacement::Saved saved = WindowPlacement::load(*store);
    ASSERT_TRUE(saved.size);
    ASSERT_TRUE(saved.position);
    EXPECT_EQ(*saved.size, ivec2(700, 1000));
    EXPECT_EQ(*saved.position, ivec2(-300, 45)) << "left of the first display is a place too";
    // Across the edge of two displays, on a left one.
    const Area reopened = WindowPlacement::choose({{{0, 0}, {1920, 1080}}, {{-1280, 0}, {1280, 1024}}}, saved, {});
    // From x -300 the window covers 300 pixels of the left display and 400 of the right one. Its
    // height of 1000 fits both, so nothing shrinks.
    EXPECT_EQ(reopened.position, ivec2(-300, 45));
    EXPECT_EQ(reopened.size, ivec2(700, 1000));

    // What cannot be a window is not one: a place of another type, a size below the window's least.
    store->setString("window.x", "left");
    // The width of 700 and the y of 45 are still good, but size and position are each read as a
    // pair: one bad half drops the whole pair.
    store->setInt("window.height", 150);
    const WindowPlacement::Saved spoilt = WindowPlacement::load(*store);
    EXPECT_FALSE(spoilt.position);
    EXPECT_FALSE(spoilt.size);
    // Saving again must replace the text under window.x with a number, so a spoilt store mends
    // itself.
    WindowPlacement::save(*store, {{10, 20}, {700, 1000}});
    EXPECT_EQ(store->getInt("window.x"), 10);
    EXPECT_EQ(store->getInt("window.height"), 1000);
}

}  // namespace
