// The start-up check over the assets the game ships: every level, template and state graph passes, and
// the check builds nothing. What it costs is measured by the whole-game benchmark (bench/game_frame).
#include <gtest/gtest.h>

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

TEST(ShippedAssets, EveryLevelPassesTheStartUpCheckAndNothingIsBuilt) {
    engine::Scene scene;
    engine::ComponentRegistry registry;
    app::registerEngineComponents(registry);
    game::registerGameComponents(registry);
    engine::AssetLibrary library(LARIAT_SOURCE_DIR "/assets", registry, scene);
    engine::StateGraphLibrary& graphs = scene.system<engine::StateGraphLibrary>();
    game::registerGameStateCallbacks(graphs.callbacks());
    graphs.useAssets(library);
    engine::SceneManager scenes(library, scene, library.readBuildList());

    scenes.validateBuildList();
    EXPECT_EQ(scene.objectCount(), 0u) << "the check builds nothing into the scene";
    EXPECT_GT(library.templateCount(), 20u) << "the check reached the templates the levels use";
    EXPECT_GE(graphs.size(), 5u) << "and the state graphs their machines name";

    // A second check reads no file again and still passes.
    scenes.validateBuildList();
    EXPECT_EQ(scene.objectCount(), 0u);
}

}  // namespace

namespace {

// A copy of the shipped assets whose second level is garbage: the game refuses it as it starts,
// instead of when the player finishes the first level.
TEST(ShippedAssets, TheGameWillNotStartWithABrokenSecondLevel) {
    assets_test::ScratchFolder copy("lariat-shipped");
    std::filesystem::copy(LARIAT_SOURCE_DIR "/assets", copy.path(), std::filesystem::copy_options::recursive);
    copy.write("scenes/valley.json", "{ \"objects\": [ \x01\x7f\xfe garbage");
    try {
        app::GameSession session(copy.path(), 1);
        ADD_FAILURE() << "the session started";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(e.file(), "scenes/valley.json") << e.what();
        EXPECT_GT(e.line(), 0) << e.what();
    }
}

// Checked later (the browser page, once its first picture is up), the same broken level lets the first
// one start and play, and is refused with the same message when the check comes.
TEST(ShippedAssets, ABrokenSecondLevelCheckedLaterIsRefusedWhenTheCheckComes) {
    assets_test::ScratchFolder copy("lariat-shipped");
    std::filesystem::copy(LARIAT_SOURCE_DIR "/assets", copy.path(), std::filesystem::copy_options::recursive);
    copy.write("scenes/valley.json", "{ \"objects\": [ \x01\x7f\xfe garbage");
    app::GameSession session(copy.path(), 1, app::GameSession::LevelCheck::Later);
    session.startAndSettle(1.0f / 60.0f);
    ASSERT_EQ(session.scenes().activeSceneIndex(), 0) << "the first level stands";
    try {
        session.checkLevels();
        ADD_FAILURE() << "the broken level passed the check";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(e.file(), "scenes/valley.json") << e.what();
        EXPECT_GT(e.line(), 0) << e.what();
    }
}

}  // namespace
