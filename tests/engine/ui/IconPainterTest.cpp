#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/ImageStore.h"
#include "engine/ui/IconPainter.h"

using namespace engine;

namespace {

TEST(Icons, EveryIconIsInTheStoreOnceTheInterfaceExistsAndHasSoftEdges) {
    Scene scene;
    scene.system<UiSystem>();
    const ImageStore& store = scene.system<ImageStore>();
    const std::vector<std::string> expected = {
        "circle", "ring", "rounded-rect", "panel", "star", "coin", "heart", "lock", "lock-open", "arrow",
        "check", "cross", "speaker-on", "speaker-off", "vibration-on", "vibration-off", "money-stack",
        "finger-pointer", "joystick-base", "joystick-knob", "upgrade-speed", "upgrade-capacity", "jump-1",
        "jump-2", "jump-3", "upgrade-button", "upgrade-button-free", "upgrade-button-max", "wanted-poster"};
    EXPECT_EQ(IconPainter::names().size(), expected.size());
    for (const std::string& name : expected) {
        const StoredImage* img = store.get(store.find(name));
        ASSERT_NE(img, nullptr) << name;
        EXPECT_EQ(img->width, IconPainter::kDefaultSize);
        int clear = 0, solid = 0, edge = 0;
        for (std::size_t i = 3; i < img->rgba.size(); i += 4) {
            const int a = img->rgba[i];
            (a == 0 ? clear : a >= 250 ? solid : edge)++;
        }
        EXPECT_GT(clear, 0) << name << ": a shape, not a filled square";
        EXPECT_GT(solid + edge, 500) << name << ": something is drawn";
        EXPECT_GT(edge, 20) << name << ": antialiased edges";
    }
    EXPECT_TRUE(IconPainter::paint("no-such-icon").empty());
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
