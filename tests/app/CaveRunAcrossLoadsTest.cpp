// The run to the cave locks the lasso until the cowboy walks in, and the star that opens the cave does
// not outlive a load. A store left with the lock (the first level completed, or the game left, before
// the cave) must find the lasso working again in whichever level loads, or catching stays locked for
// good: no catch, no outlaw, no star, no cave.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/animals/AnimalSpawner.h"
#include "game/core/ICatchable.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "tests/app/BuildListLevels.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CaveRunAcrossLoads : public testing::TestWithParam<leveltest::Level> {};

TEST_P(CaveRunAcrossLoads, TheLevelLoadsWithTheLassoFreeAndTheCowboyCatches) {
    const leveltest::Level& level = GetParam();
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    game::SavedProgress::set(game::SaveKeys::Level, level.index);
    // What the first outlaw handed in writes, the cave not reached since.
    for (const game::FlagKey& key :
         {game::SaveKeys::daltonbirakildi, game::SaveKeys::auctionAlan, game::SaveKeys::magarayakosuyor})
        game::SavedProgress::mark(key);

    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.startAndSettle(kFrame);
    engine::Scene& scene = session.scene();
    ASSERT_EQ(session.scenes().activeSceneIndex(), level.index) << level.scene << " did not load";
    EXPECT_FALSE(game::SavedProgress::has(game::SaveKeys::magarayakosuyor));
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::daltonbirakildi)) << "the outlaw's step is not played again";

    // An animal the player's level may rope, put a metre from the cowboy: the lasso must take it.
    engine::SceneObject* cowboy = scene.find("Cowboy");
    game::PlayerStackController* stack = game::PlayerStackController::Instance;
    ASSERT_NE(cowboy, nullptr);
    ASSERT_NE(stack, nullptr);
    const glm::vec3 beside = cowboy->transform().position() + glm::vec3(1.0f, 0.0f, 0.0f);
    game::ICatchable* animal = nullptr;
    for (game::AnimalSpawner* spawner : scene.findComponents<game::AnimalSpawner>(true)) {
        engine::SceneObject* made = scene.instantiate(spawner->animalToCreate, beside);
        auto* catchable = made ? made->getComponent<game::ICatchable>() : nullptr;
        if (catchable && static_cast<int>(catchable->CatchLevel()) <= stack->myLevel) {
            animal = catchable;
            break;
        }
        if (made) scene.destroy(*made);
    }
    ASSERT_NE(animal, nullptr) << level.scene << " spawns no animal a new player may rope";
    bool caught = false;
    for (int i = 0; i < 3 * 60 && !caught; ++i) {
        scene.frame(kFrame);
        caught = animal->IsBeingCaught() || !stack->itemsOnPlayer.empty();
    }
    EXPECT_TRUE(caught) << level.scene << ": the lasso stayed idle beside a free animal";
}

INSTANTIATE_TEST_SUITE_P(BuildList, CaveRunAcrossLoads, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

}  // namespace
