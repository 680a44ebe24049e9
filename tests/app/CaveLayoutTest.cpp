// Every level of the build list holds the sheriff's mission where its code looks for it: one door lock
// whose way in is the cave's way in and starts shut, a cave whose floor joins the entry point to the
// fixed place of its golden animal, guards that throw the player to a point outside their own reach (a
// point inside one would throw him for ever), a way out and a base that lie outside the cave and on the
// yard's ground, and a sheriff's pen that takes outlaws and tells its sheriff.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/sheriff/EnemyAnimalController.h"
#include "game/sheriff/EnterTheCave.h"
#include "game/sheriff/SendItBack.h"
#include "game/sheriff/SherifStarChecker.h"
#include "game/sheriff/SheriffController.h"
#include "tests/app/BuildListLevels.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const glm::vec3 kCaveAnimal(-122.6f, 0.0f, 16.0f);  // where the way in puts the cave's golden animal
constexpr float kCapsule = 0.4f;                    // the cowboy's radius: a volume reaches him from this far
constexpr float kPastTheFace = 1.5f;                // the cave floor starts this far beyond the way in

bool within(const glm::vec3& p, const engine::Bounds& b, float margin) {
    return p.x >= b.min.x - margin && p.x <= b.max.x + margin && p.z >= b.min.z - margin && p.z <= b.max.z + margin;
}

glm::vec3 at(const engine::ObjectRef& o) { return o.get()->transform().position(); }

class CaveLayout : public testing::TestWithParam<leveltest::Level> {};

TEST_P(CaveLayout, TheDoorTheCaveItsGuardsAndTheWaysBackAreWhereTheMissionLooksForThem) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment progress(*store);
    game::SavedProgress::set(game::SaveKeys::Level, GetParam().index);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 3);
    session.startAndSettle(kFrame);
    engine::Scene& scene = session.scene();
    engine::NavWorld& nav = scene.system<engine::NavWorld>();
    for (int i = 0; i < 30 || (nav.rebuilding() && i < 600); ++i) scene.frame(kFrame);

    const std::vector<game::SherifStarChecker*> locks = scene.findComponents<game::SherifStarChecker>(true);
    const std::vector<game::EnterTheCave*> waysIn = scene.findComponents<game::EnterTheCave>(true);
    ASSERT_EQ(locks.size(), 1u);
    ASSERT_EQ(waysIn.size(), 1u);
    const game::SherifStarChecker& lock = *locks.front();
    const game::EnterTheCave& wayIn = *waysIn.front();
    EXPECT_EQ(lock.acilacakCollider, wayIn.object().ref()) << "the door opens the cave's way in";
    const engine::BoxVolume* gate = wayIn.object().getComponent<engine::BoxVolume>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->enabled()) << "the way in is shut until a star opens the door";
    EXPECT_EQ(wayIn.sherifStarChecker.get(), &lock) << "the way in closes this door behind the player";
    ASSERT_TRUE(lock.inecekKapi && lock.donecekYildiz);
    ASSERT_FALSE(wayIn.animalInTheCavePrefab.empty());
    ASSERT_TRUE(wayIn.caveEntry);

    // The cave floor: beyond the way in, on the entry point's side, joined to the golden animal's place.
    const glm::vec3 door = wayIn.transform().position();
    const glm::vec3 entry = at(wayIn.caveEntry);
    const glm::vec2 into = glm::normalize(glm::vec2(entry.x - door.x, entry.z - door.z));
    const auto beyondTheFace = [&](const glm::vec3& p) {
        return glm::dot(glm::vec2(p.x - door.x, p.z - door.z), into) > kPastTheFace;
    };
    EXPECT_TRUE(beyondTheFace(entry));
    EXPECT_TRUE(beyondTheFace(kCaveAnimal)) << "the golden animal is placed inside the cave";
    EXPECT_TRUE(nav.reachable(entry, kCaveAnimal)) << "the player put down inside can walk to it";

    const std::vector<game::EnemyAnimalController*> guards = scene.findComponents<game::EnemyAnimalController>(true);
    EXPECT_GE(guards.size(), 2u);
    for (const game::EnemyAnimalController* guard : guards) {
        const engine::BoxVolume* reach = guard->object().getComponent<engine::BoxVolume>();
        ASSERT_TRUE(reach && reach->isTrigger) << guard->object().name();
        ASSERT_TRUE(guard->caveEntryPos) << guard->object().name();
        const engine::Bounds b = reach->worldBounds();
        EXPECT_TRUE(beyondTheFace(guard->transform().position())) << guard->object().name() << " stands in the cave";
        EXPECT_FALSE(within(at(guard->caveEntryPos), b, kCapsule)) << guard->object().name() << " throws him out of its reach";
        EXPECT_FALSE(within(entry, b, kCapsule)) << guard->object().name() << " leaves the way in's landing free";
        EXPECT_FALSE(within(kCaveAnimal, b, kCapsule)) << guard->object().name() << " leaves the golden animal catchable";
    }

    // The ways back lie outside, on the yard's ground: the way out's landing and the base a caught
    // cave animal brings the player to.
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    ASSERT_TRUE(stack && stack->basePosition);
    const glm::vec3 base = at(stack->basePosition);
    EXPECT_FALSE(beyondTheFace(base));
    EXPECT_TRUE(nav.reachable(base, at(lock.object().ref()))) << "from the base he can walk to the door";
    for (const game::SendItBack* wayOut : scene.findComponents<game::SendItBack>(true)) {
        ASSERT_TRUE(wayOut->magaraGiris);
        EXPECT_TRUE(beyondTheFace(wayOut->transform().position()));
        EXPECT_FALSE(beyondTheFace(at(wayOut->magaraGiris)));
        EXPECT_TRUE(nav.reachable(at(wayOut->magaraGiris), base));
    }

    int sheriffPens = 0;
    for (const game::DropAnimalPlaceTrigger* pen : scene.findComponents<game::DropAnimalPlaceTrigger>(true)) {
        if (!pen->isSherifPlace) continue;
        ++sheriffPens;
        EXPECT_EQ(pen->AnimalType(), game::Enums::Dalton);
        const engine::SceneObject* sheriff = pen->sheriffController.get();
        ASSERT_NE(sheriff, nullptr);
        const game::SheriffController* controller = sheriff->getComponent<game::SheriffController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_FALSE(controller->daltonPref.empty()) << "a new outlaw goes out after each check";
    }
    EXPECT_EQ(sheriffPens, 1);
}

INSTANTIATE_TEST_SUITE_P(BuildList, CaveLayout, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

}  // namespace
