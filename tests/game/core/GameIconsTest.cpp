// The game's pictures among the runtime's icons, painted once the game's content is registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/IconChecks.h"
#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/IconPainter.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameContent.h"

using namespace engine;

namespace {

TEST(GameIcons, EveryIconIsInTheStoreOnceTheInterfaceExistsAndHasSoftEdges) {
    // The painter knows the game's pictures only after this call, so it comes before the interface
    // and the store are asked for.
    game::registerGameContent();
    Scene scene;
    // Called for its effect alone: the interface has to exist before the store is searched for the
    // icons.
    scene.system<UiSystem>();
    const ImageStore& store = scene.system<ImageStore>();
    const std::vector<std::string> expected = {
        "circle", "ring", "rounded-rect", "panel", "star", "coin", "heart", "lock", "lock-open", "arrow",
        "check", "cross", "speaker-on", "speaker-off", "vibration-on", "vibration-off", "money-stack",
        "finger-pointer", "joystick-base", "joystick-knob", "upgrade-speed", "upgrade-capacity", "jump-1",
        "jump-2", "jump-3", "upgrade-button", "upgrade-button-free", "upgrade-button-max", "wanted-poster",
        "prize-horseshoe", "prize-horseshoe-shadow", "prize-hat", "prize-hat-shadow", "prize-cactus",
        "prize-cactus-shadow", "prize-wagon-wheel", "prize-wagon-wheel-shadow", "multiplier-dial",
        "multiplier-needle", "prize-glow", "button-next", "button-claim", "trophy", "flag-1", "flag-2", "flag-3",
        "flag-4", "flag-5", "flag-6"};
    // The loop below proves that the listed names are painted; the equal count proves that no
    // further icon is registered. A new icon therefore has to be added to this list as well.
    EXPECT_EQ(IconPainter::names().size(), expected.size());
    for (const std::string& name : expected) uitest::expectPaintedIcon(store, name);
    EXPECT_TRUE(IconPainter::paint("no-such-icon").empty());
}

TEST(GameIcons, RegisteringAgainChangesNoPicture) {
    game::registerGameContent();
    // Kept as a copy from before the second registration, so the later comparison is byte by byte
    // against the old picture.
    const std::vector<std::uint8_t> coin = IconPainter::paint("coin", 64);
    const std::size_t count = IconPainter::names().size();
    game::registerGameContent();
    EXPECT_EQ(IconPainter::names().size(), count);
    EXPECT_EQ(IconPainter::paint("coin", 64), coin);
    // The coin carries its own gold: the middle is warm, not white.
    const std::size_t middle = (32 * 64 + 32) * 4;
    // Offset 0 is red and offset 2 is blue. The bytes widen to int before 100 is added, so a blue
    // of 200 gives 300 and does not wrap round.
    EXPECT_GT(coin[middle + 0], coin[middle + 2] + 100);
}

}  // namespace

namespace {

constexpr int kSide = 64;

// Expects a picture painted at kSide with four bytes a pixel, and checks no bounds. For x = 1, y =
// 2 it reads byte (2 * 64 + 1) * 4 + 3 = 519, the pixel's alpha.
std::uint8_t alphaAt(const std::vector<std::uint8_t>& rgba, int x, int y) {
    return rgba[(static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 4 + 3];
}

// The highest row (rows count up from the bottom) with anything drawn in it.
int topRow(const std::vector<std::uint8_t>& rgba) {
    for (int y = kSide - 1; y >= 0; --y)
        for (int x = 0; x < kSide; ++x)
            if (alphaAt(rgba, x, y) > 0) return y;
    // A wholly clear picture ranks below one drawn in row 0.
    return -1;
}

// Pixels where one picture is drawn and the other is clear.
int pixelsApart(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // The alphas subtract as ints, so 0 against 255 gives -255 and abs makes it 255. A gap of 128
    // or less is not counted, which keeps faint differences along soft edges out of the sum.
    int apart = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) apart += std::abs(alphaAt(a, x, y) - alphaAt(b, x, y)) > 128;
    return apart;
}

TEST(GameIcons, TheJumpPicturesStayInsideTheirBoxLeapHigherEachLevelAndLookLikeNoOtherIcon) {
    game::registerGameContent();
    const std::vector<std::string> jumps = {"jump-1", "jump-2", "jump-3"};
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const std::string& name : jumps) {
        pictures.push_back(IconPainter::paint(name, kSide));
        const std::vector<std::uint8_t>& p = pictures.back();
        // Must stop the test, not just report: alphaAt would read past the end of a shorter
        // picture.
        ASSERT_EQ(p.size(), static_cast<std::size_t>(kSide * kSide * 4)) << name;
        // Nothing cut off: the outermost ring of pixels is clear on every side.
        for (int i = 0; i < kSide; ++i) {
            EXPECT_EQ(alphaAt(p, i, 0), 0) << name << " bottom, x " << i;
            EXPECT_EQ(alphaAt(p, i, kSide - 1), 0) << name << " top, x " << i;
            EXPECT_EQ(alphaAt(p, 0, i), 0) << name << " left, y " << i;
            EXPECT_EQ(alphaAt(p, kSide - 1, i), 0) << name << " right, y " << i;
        }
    }
    EXPECT_LT(topRow(pictures[0]), topRow(pictures[1])) << "the second level leaps higher than the first";
    EXPECT_LE(topRow(pictures[1]), topRow(pictures[2])) << "the top level leaps at least as high";
    // Each level is told apart from the others, and none of them passes for another icon.
    constexpr int kApart = 60;
    for (std::size_t i = 0; i < jumps.size(); ++i) {
        // Starting at i + 1 visits the pairs 0-1, 0-2 and 1-2 once and never sets a picture
        // against itself.
        for (std::size_t j = i + 1; j < jumps.size(); ++j)
            EXPECT_GT(pixelsApart(pictures[i], pictures[j]), kApart) << jumps[i] << " against " << jumps[j];
        for (const std::string& other : IconPainter::names()) {
            // With the search held to position 0 this is a prefix test. The jump pictures are
            // skipped because one of them would be 0 pixels apart from itself.
            if (other.rfind("jump-", 0) == 0) continue;
            EXPECT_GT(pixelsApart(pictures[i], IconPainter::paint(other, kSide)), kApart) << jumps[i] << " against " << other;
        }
    }
}

}  // namespace
