// The game's pictures among the runtime's icons, painted once the game's content is registered.
#include <gtest/gtest.h>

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
    game::registerGameContent();
    Scene scene;
    scene.system<UiSystem>();
    const ImageStore& store = scene.system<ImageStore>();
    const std::vector<std::string> expected = {
        "circle", "ring", "rounded-rect", "panel", "star", "coin", "heart", "lock", "lock-open", "arrow",
        "check", "cross", "speaker-on", "speaker-off", "vibration-on", "vibration-off", "money-stack",
        "finger-pointer", "joystick-base", "joystick-knob", "upgrade-speed", "upgrade-capacity", "jump-1",
        "jump-2", "jump-3", "upgrade-button", "upgrade-button-free", "upgrade-button-max", "wanted-poster"};
    EXPECT_EQ(IconPainter::names().size(), expected.size());
    for (const std::string& name : expected) uitest::expectPaintedIcon(store, name);
    EXPECT_TRUE(IconPainter::paint("no-such-icon").empty());
}

TEST(GameIcons, RegisteringAgainChangesNoPicture) {
    game::registerGameContent();
    const std::vector<std::uint8_t> coin = IconPainter::paint("coin", 64);
    const std::size_t count = IconPainter::names().size();
    game::registerGameContent();
    EXPECT_EQ(IconPainter::names().size(), count);
    EXPECT_EQ(IconPainter::paint("coin", 64), coin);
    // The coin carries its own gold: the middle is warm, not white.
    const std::size_t middle = (32 * 64 + 32) * 4;
    EXPECT_GT(coin[middle + 0], coin[middle + 2] + 100);
}

}  // namespace
