// The start-up check over the assets the game ships: every level, template and state graph passes,
// and the check costs little enough to run at every start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "../engine/assets/ScratchFolder.h"
#include "app/GameSession.h"
#include "app/EngineComponents.h"
#include "engine/anim/StateGraphLibrary.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneManager.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"

namespace {

// Measured at about 25 ms here (200 ms under the sanitizers); the limits leave room for a busy machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kCheapMs = 1500.0;
#else
constexpr double kCheapMs = 250.0;
#endif

TEST(ShippedAssets, EveryLevelPassesTheStartUpCheckCheaply) {
    using Clock = std::chrono::steady_clock;
    engine::Scene scene;
    engine::ComponentRegistry registry;
    app::registerEngineComponents(registry);
    game::registerGameComponents(registry);
    engine::AssetLibrary library(LARIAT_SOURCE_DIR "/assets", registry, scene);
    engine::StateGraphLibrary& graphs = scene.system<engine::StateGraphLibrary>();
    game::registerGameStateCallbacks(graphs.callbacks());
    graphs.useAssets(library);
    engine::SceneManager scenes(library, scene, library.readBuildList());

    const auto begin = Clock::now();
    scenes.validateBuildList();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    std::printf("start-up check of %zu levels: %.1f ms, %zu templates, %zu state graphs\n", scenes.sceneCount(), ms,
                library.templateCount(), graphs.size());
    EXPECT_EQ(scene.objectCount(), 0u) << "the check builds nothing into the scene";
    EXPECT_GT(library.templateCount(), 20u);
    EXPECT_GE(graphs.size(), 5u);
    EXPECT_LT(ms, kCheapMs);

    // Files already read are not read again: a second check only builds.
    const auto again = Clock::now();
    scenes.validateBuildList();
    std::printf("again: %.1f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - again).count());
}

}  // namespace

namespace {

// A copy of the shipped assets whose second level is garbage: the game refuses it as it starts,
// instead of when the player finishes the first level.
TEST(ShippedAssets, TheGameWillNotStartWithABrokenSecondLevel) {
    assets_test::ScratchFolder copy("lariat-shipped");
    std::filesystem::copy(LARIAT_SOURCE_DIR "/assets", copy.path(), std::filesystem::copy_options::recursive);
    copy.write("scenes/ranch_evening.json", "{ \"objects\": [ \x01\x7f\xfe garbage");
    try {
        app::GameSession session(copy.path(), 1);
        ADD_FAILURE() << "the session started";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(e.file(), "scenes/ranch_evening.json") << e.what();
        EXPECT_GT(e.line(), 0) << e.what();
    }
}

}  // namespace
