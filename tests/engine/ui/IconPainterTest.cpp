#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "IconChecks.h"
#include "engine/render/ImageStore.h"
#include "engine/ui/IconPainter.h"
#include "engine/ui/IconShapes.h"

using namespace engine;

namespace {

TEST(Icons, EveryIconIsInTheStoreOnceTheInterfaceExistsAndHasSoftEdges) {
    Scene scene;
    scene.system<UiSystem>();
    const ImageStore& store = scene.system<ImageStore>();
    // The runtime's own; nothing in this program defines more before this test.
    const std::vector<std::string> expected = {
        "circle", "ring", "rounded-rect", "panel", "star", "heart", "lock", "lock-open", "arrow", "check",
        "cross", "speaker-on", "speaker-off", "vibration-on", "vibration-off", "finger-pointer",
        "joystick-base", "joystick-knob"};
    EXPECT_EQ(IconPainter::names().size(), expected.size());
    for (const std::string& name : expected) uitest::expectPaintedIcon(store, name);
    EXPECT_TRUE(IconPainter::paint("no-such-icon").empty());
}

// Coverage of the alpha channel: how many pixels are more than half covered.
int covered(const std::vector<std::uint8_t>& rgba) {
    int n = 0;
    for (std::size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 128;
    return n;
}

TEST(Icons, AnApplicationsIconIsPaintedByNameAndRepaintedWhenRedefined) {
    // Painted once for a first scene, before the icon exists: a later scene must still get it.
    {
        Scene early;
        early.system<UiSystem>();
        EXPECT_EQ(early.system<ImageStore>().find("test-dot"), 0u);
    }
    IconPainter::define("test-dot", {{[](glm::vec2 p) { return shapes::circle(p, {0, 0}, 0.3f); }, {1, 0, 0, 1}}});
    const std::vector<std::string>& names = IconPainter::names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::count(names.begin(), names.end(), "test-dot"), 1);

    Scene scene;
    scene.system<UiSystem>();
    const ImageStore& store = scene.system<ImageStore>();
    const StoredImage* dot = store.get(store.find("test-dot"));
    ASSERT_NE(dot, nullptr) << "a scene made after the definition has the picture";
    EXPECT_EQ(dot->rgba, IconPainter::paint("test-dot"));
    EXPECT_EQ(dot->rgba[(64 * 128 + 64) * 4 + 0], 255) << "its own colour, red";
    EXPECT_EQ(dot->rgba[(64 * 128 + 64) * 4 + 1], 0);
    const int small = covered(dot->rgba);

    // The same name again replaces the picture, also in the pictures kept from before.
    IconPainter::define("test-dot", {{[](glm::vec2 p) { return shapes::circle(p, {0, 0}, 0.8f); }, {1, 0, 0, 1}}});
    EXPECT_EQ(std::count(names.begin(), names.end(), "test-dot"), 1);
    Scene later;
    later.system<UiSystem>();
    const ImageStore& laterStore = later.system<ImageStore>();
    const StoredImage* bigger = laterStore.get(laterStore.find("test-dot"));
    ASSERT_NE(bigger, nullptr);
    EXPECT_GT(covered(bigger->rgba), small * 5) << "the new, larger dot";
}

TEST(Icons, UpIsUpInThePicture) {
    // The arrow points up: its top rows are narrower than its shaft's, and rows are bottom first.
    const std::vector<std::uint8_t> arrow = IconPainter::paint("arrow", 64);
    auto rowCover = [&](int row) {
        int n = 0;
        for (int x = 0; x < 64; ++x) n += arrow[static_cast<std::size_t>((row * 64 + x) * 4 + 3)] > 128;
        return n;
    };
    EXPECT_GT(rowCover(34), rowCover(58)) << "wide head low, tip high";
    EXPECT_GT(rowCover(58), 0);
}

}  // namespace
