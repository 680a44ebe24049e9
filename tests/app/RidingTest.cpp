// The bot rides on the real first level, from a store in which the horse is bought: it mounts, catches
// from the saddle, gets off at the dismount zone with its load and pens every animal of it on foot.
#include <vector>

#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

// The store of a player who has bought every zone up to the horse and done the first-time steps.
void prepareHorseBought() {
    for (const char* key : {"sheep", "turkey", "hiredHand1", "cow", "moose", "animal5", "sheriff", "horse"})
        game::SavedProgress::mark(game::SaveKeys::buyZone(key));
    for (const auto* step : {&game::SaveKeys::tut_koyun, &game::SaveKeys::tut_turkey, &game::SaveKeys::cashbox_tut,
                             &game::SaveKeys::cashbox_tut1, &game::SaveKeys::cashbox_tut2, &game::SaveKeys::upgradealan,
                             &game::SaveKeys::parmaktut})
        game::SavedProgress::mark(*step);
    game::SavedProgress::set(game::SaveKeys::gameLevel, 7);
    game::SavedProgress::set(game::SaveKeys::capacity, 6);
}

bool penned(engine::Scene& scene, const engine::ObjectRef& animal) {
    for (game::DropAnimalPlaceTrigger* pen : scene.findComponents<game::DropAnimalPlaceTrigger>(true))
        for (const auto* list : {&pen->fenchAnimalList, &pen->fenchAnimalListForCustomer})
            for (const engine::ObjectRef& a : *list)
                if (a == animal) return true;
    return false;
}

TEST(Riding, TheBotRidesOutCatchesFromTheSaddleGetsOffWithTheLoadAndPensAllOfIt) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    prepareHorseBought();
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 7);
    session.startAndSettle(static_cast<float>(kDt));
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    engine::SceneObject* cowboy = scene.find("Cowboy");
    engine::SceneObject* rider = scene.find("RidingCowboy");
    ASSERT_TRUE(cowboy && rider);
    const auto stack = [] { return game::PlayerStackController::Instance; };

    // Ride by ride: what the rider carried in his last frame on the horse, until a ride brings four or
    // more home. (A pen takes its kind off the saddle as it does off a cowboy on foot, so a rider who
    // filled his six beside the sheep pen comes in with fewer; four still shows a load handed over in
    // order.)
    std::vector<engine::ObjectRef> load;
    bool wasRiding = false;
    for (int frame = 0; frame < 150 * 60; ++frame) {
        bot.step();
        const bool riding = stack() && stack()->isHorsePlayer;
        if (riding) load = stack()->itemsOnPlayer;
        else if (wasRiding && load.size() >= 4) break;
        else if (wasRiding) load.clear();
        wasRiding = riding;
        scene.frame(kDt);
    }
    ASSERT_GE(load.size(), 4u) << "no ride brought four animals home: " << bot.report().dump();
    ASSERT_FALSE(rider->activeSelf());
    EXPECT_GE(bot.mounts(), 1);
    EXPECT_GE(bot.dismounts(), 1);
    EXPECT_LT(glm::distance(cowboy->transform().position(), scene.find("DismountZone")->transform().position()), 3.0f)
        << "he got off at the dismount zone";
    for (const engine::ObjectRef& animal : load) {
        ASSERT_TRUE(animal);
        EXPECT_NE(animal->getComponent<game::AnimalController>(), nullptr);
    }

    // On foot he takes them to their pens, every one (catching more on the way while there is room).
    const auto allPenned = [&] {
        for (const engine::ObjectRef& animal : load)
            if (!penned(scene, animal)) return false;
        return true;
    };
    for (int i = 0; i < 150 * 60 && !allPenned(); ++i) {
        bot.step();
        scene.frame(kDt);
        EXPECT_FALSE(rider->activeSelf()) << "mounted again before penning the load";
    }
    ASSERT_TRUE(allPenned()) << bot.report().dump();

    // Hands off; the horse has time to get home.
    scene.findComponent<engine::Joystick>(true)->setExternalAxes(0, 0, engine::AxisSource::Bot);
    for (int i = 0; i < 20 * 60; ++i) scene.frame(kDt);
    EXPECT_FALSE(rider->activeSelf());
    for (std::size_t i = 0; i < rider->transform().childCount(); ++i)
        EXPECT_EQ(rider->transform().child(i).object().getComponent<game::AnimalController>(), nullptr)
            << rider->transform().child(i).object().name();
    const game::HorseBuyScript* horse = scene.findComponent<game::HorseBuyScript>();
    ASSERT_NE(horse, nullptr);
    EXPECT_FALSE(horse->isAgentMoving);
    const glm::vec3 home = scene.find("HorseParking")->transform().position();
    EXPECT_LT(glm::distance(horse->transform().position(), home), 1.0f);
    std::size_t onHisBack = 0;
    for (std::size_t i = 0; i < cowboy->transform().childCount(); ++i)
        onHisBack += cowboy->transform().child(i).object().getComponent<game::AnimalController>() != nullptr;
    EXPECT_EQ(stack()->itemsOnPlayer.size(), onHisBack);
}

}  // namespace
