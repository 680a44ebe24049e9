/*
 * Checks the star, door and cave sequence by moving a player between trigger volumes and reading
 * the scene after measured waits. SetUp builds one linked world: the lock's checker spends the
 * star, lowers the door and enables the way in, the cave component then moves the player to an
 * inner point, the guard throws him to that same point, and the way out returns him outside. The
 * player's position, the star flag, the door's height and the volumes' enabled flags are the state
 * the tests share. Order matters, because the way in's volume stays off until a star has been
 * placed.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/scene/Angles.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/sheriff/EnemyAnimalController.h"
#include "game/sheriff/EnterTheCave.h"
#include "game/sheriff/SendItBack.h"
#include "game/sheriff/SherifStarChecker.h"

using namespace engine;
using game::SavedProgress;
using game::SaveKeys;

namespace {

constexpr float kDt = 0.01f;

// A door with its star socket and lock volume, the way in behind it, a cave with a guard and a
// one-use way out, and the player walking up with or without the star. Up the screen is -x.
class CaveTest : public gametest::GameWorld {
protected:
    CaveTest() : GameWorld(kDt) {}

    void SetUp() override {
        scene.beginBatch();
        stack = &scene.createObject("Stack").addComponent<game::PlayerStackController>();
        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        player->addComponent<CapsuleMover>();
        movement = &player->addComponent<game::PlayerMovement>();

        door = &scene.createObject("Door");
        door->transform().setPosition({-10, 0, 0});
        socket = &scene.createObject("Socket", door);
        socket->transform().setLocalPosition({0.5f, 3, 0});
        entrance = &scene.createObject("EntranceGlow");
        entrance->setActive(false);

        wayIn = &scene.createObject("WayIn");
        wayIn->transform().setPosition({-12, 0, 0});
        wayInVolume = &trigger(*wayIn, {2, 2, 2});
        // Disabled at the start, so standing here does nothing until the checker switches the
        // volume on.
        wayInVolume->setEnabled(false);
        cave = &wayIn->addComponent<game::EnterTheCave>();
        inside = &scene.createObject("Inside");
        inside->transform().setPosition({-30, 0, 0});
        cave->caveEntry = inside;
        cave->animalInTheCavePrefab = {templateAt("templates/animals/golden.json")};

        SceneObject& lock = scene.createObject("Lock");
        lock.transform().setPosition({-7, 0, 0});
        trigger(lock, {2, 2, 4});
        checker = &lock.addComponent<game::SherifStarChecker>();
        checker->acilacakCollider = wayIn;
        checker->inecekKapi = door;
        checker->donecekYildiz = socket;
        checker->star = templateAt("models/props/sheriff_star.json");
        checker->vfxAfterStarPlacement = templateAt("templates/fx/smoke.json");
        checker->vfxMagaraGirsi = entrance;
        // The checker needs the way in's object and the cave component needs the checker, so this
        // second link has to wait until both exist.
        cave->sherifStarChecker = checker;

        guard = &scene.createObject("Guard");
        guard->transform().setPosition({-40, 0, 0});
        trigger(*guard, {3, 2, 3});
        guardBrain = &guard->addComponent<game::EnemyAnimalController>();
        guardBrain->caveEntryPos = inside;

        exitObject = &scene.createObject("WayOut");
        exitObject->transform().setPosition({-30, 0, 20});
        exitVolume = &trigger(*exitObject, {2, 2, 2});
        outside = &scene.createObject("Outside");
        outside->transform().setPosition({-4, 0, 6});
        exitObject->addComponent<game::SendItBack>().magaraGiris = outside;
        scene.endBatch();
        frames(2);
    }

    // A height of 2 around a centre 1 above the object makes the volume reach from the ground up
    // to 2. With the same sizes the lock at x = -7 covers x from -8 to -6, which leaves the origin
    // free as a resting place outside all volumes.
    BoxVolume& trigger(SceneObject& o, glm::vec3 size) {
        auto& v = o.addComponent<BoxVolume>();
        v.center = {0, 1, 0};
        v.size = size;
        v.isTrigger = true;
        return v;
    }
    // Places the player at once, without walking. The volumes react only when frames run
    // afterwards, so a check needs at least a frame or two after this call.
    void stand(glm::vec3 at) { player->transform().setPosition(at); }
    float doorY() const { return door->transform().position().y; }
    // The star becomes a child of the socket as its flight begins, so this counts stars in flight
    // as well as landed ones.
    std::size_t starsOnSocket() const { return socket->transform().childCount(); }
    // Walks into the lock with the star and waits until the door has sunk and the way in opened.
    void openDoor() {
        stack->hasSherifStar = true;
        stand({-7, 0, 0});
        run(5.0f);
        // Leaving the lock is needed for a later visit to count as a new entry.
        stand({0, 0, 0});
        frames(2);
    }

    game::PlayerStackController* stack = nullptr;
    SceneObject* player = nullptr;
    game::PlayerMovement* movement = nullptr;
    SceneObject *door = nullptr, *socket = nullptr, *entrance = nullptr, *wayIn = nullptr, *inside = nullptr;
    SceneObject *guard = nullptr, *exitObject = nullptr, *outside = nullptr;
    BoxVolume* wayInVolume = nullptr;
    BoxVolume* exitVolume = nullptr;
    game::EnterTheCave* cave = nullptr;
    game::SherifStarChecker* checker = nullptr;
    game::EnemyAnimalController* guardBrain = nullptr;
};

TEST_F(CaveTest, WithoutAStarTheDoorStaysShutHoweverOftenThePlayerComes) {
    for (int visit = 0; visit < 3; ++visit) {
        stand({-7, 0, 0});
        run(1.0f);
        stand({0, 0, 0});
        run(0.5f);
    }
    // Waits longer than the 4.7 s a full opening takes, so an opening started by the last visit
    // would show up here.
    run(6.0f);
    EXPECT_FLOAT_EQ(doorY(), 0.0f);
    EXPECT_EQ(starsOnSocket(), 0u);
    EXPECT_FALSE(wayInVolume->enabled());
    EXPECT_FALSE(entrance->activeSelf());
}

TEST_F(CaveTest, AStarOpensTheDoorAndASecondOneIsSpentEvenWithTheDoorOpen) {
    stack->hasSherifStar = true;
    stand({-7, 0, 0});
    frames(2);
    EXPECT_FALSE(stack->hasSherifStar);  // spent on entry, before anything moves
    // The way in is open about 4.7 s after the entry: 1.2 s of flight, 1.5 s of turn, 2 s of door.
    run(4.6f);
    EXPECT_FALSE(wayInVolume->enabled());
    run(0.2f);
    EXPECT_TRUE(wayInVolume->enabled());
    EXPECT_TRUE(entrance->activeSelf());
    EXPECT_NEAR(doorY(), -7.0f, 1e-4f);
    const glm::vec3 turned = angles::toEuler(socket->transform().localRotation());
    // A quaternion and its negative describe the same turn, so the absolute value of the dot
    // product is compared with 1. The Euler angles are only printed on failure.
    EXPECT_NEAR(std::abs(glm::dot(socket->transform().localRotation(), angles::fromEuler({-180, 0, 0}))), 1.0f, 1e-4f)
        << turned.x << " " << turned.y << " " << turned.z;

    stand({0, 0, 0});
    frames(2);
    stack->hasSherifStar = true;
    stand({-7, 0, 0});
    frames(2);
    EXPECT_FALSE(stack->hasSherifStar);
    run(5.0f);
    // The door sinks by 7 from where it stands, not to a fixed height: 0 to -7 with the first
    // star, -7 to -14 with the second.
    EXPECT_NEAR(doorY(), -14.0f, 1e-4f);
    // The first star stays on the socket when the second arrives.
    EXPECT_EQ(starsOnSocket(), 2u);
}

TEST_F(CaveTest, TheStarLandsExactlyOnTheSocketWhileTheSocketMoves) {
    stack->hasSherifStar = true;
    stand({-7, 0, 1});
    while (starsOnSocket() == 0 && now() < 1.0) frames(1);
    ASSERT_EQ(starsOnSocket(), 1u);
    SceneObject& star = socket->transform().child(0).object();
    // The door drifts sideways during the whole flight; the star follows it every frame.
    for (int f = 0; f < 130; ++f) {
        door->transform().setPosition(door->transform().position() + glm::vec3(0, 0, 0.02f));
        frames(1);
    }
    const glm::vec3 gap = star.transform().position() - socket->transform().position();
    EXPECT_LT(glm::length(gap), 1e-3f);
}

TEST_F(CaveTest, BackToFirstRaisesTheDoorBySevenFromWhereverItIsAndClosesTheWayInAfter) {
    openDoor();
    door->transform().setPosition({-10, -3.5f, 0});  // the door stands lower than a single star leaves it
    ASSERT_TRUE(wayInVolume->enabled());
    // The routine runs on the way in's component rather than on the checker that supplies it.
    wayIn->getComponent<game::EnterTheCave>()->startRoutine(checker->BackToFirst());
    // 195 frames reach 1.95 s, when the door is still rising; the following 0.2 s takes it past
    // the end of the rise.
    for (int f = 0; f < 195; ++f) {
        frames(1);
        ASSERT_TRUE(wayInVolume->enabled()) << "closed while the door still rose, frame " << f;
    }
    run(0.2f);
    // -3.5 + 7 = 3.5, which a return to a fixed closed height of 0 would not give.
    EXPECT_NEAR(doorY(), 3.5f, 1e-4f);
    EXPECT_FALSE(wayInVolume->enabled());
    run(1.6f);
    EXPECT_NEAR(std::abs(glm::dot(socket->transform().localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-4f);
    EXPECT_FALSE(entrance->activeSelf());
}

TEST_F(CaveTest, TheWayInTakesThePlayerInsideShutsTheDoorAndAlwaysFreesTheLasso) {
    // Both passes share one world. The first pass begins with the key marked and must end with it
    // gone, so the second begins without it and shows that clearing an absent key is harmless to
    // the rest of the sequence.
    for (bool lockedBefore : {true, false}) {
        SCOPED_TRACE(lockedBefore);
        if (lockedBefore) SavedProgress::mark(SaveKeys::magarayakosuyor);
        openDoor();
        // The closing is measured from the current height, as the door rises by 7 from wherever it
        // stands.
        const float doorBefore = doorY();
        stand({-12, 0, 0});
        frames(2);
        EXPECT_FALSE(movement->enabled());
        run(0.25f);
        EXPECT_NEAR(glm::length(player->transform().position() - inside->transform().position()), 0.0f, 1e-4f);
        EXPECT_FALSE(SavedProgress::has(SaveKeys::magarayakosuyor));
        run(0.1f);
        EXPECT_TRUE(movement->enabled());  // he left the way in's volume
        run(2.5f);
        EXPECT_NEAR(doorY(), doorBefore + 7.0f, 1e-4f);
        EXPECT_FALSE(wayInVolume->enabled());
        stand({0, 0, 0});
        frames(2);
    }
}

TEST_F(CaveTest, TheCaveAnimalAppearsAtItsFixedPlaceThreeSecondsAfterEveryStepInside) {
    // The inner point differs between the passes while the expected animal position does not,
    // which shows that the animal is not placed relative to the player or to that point.
    for (glm::vec3 at : {glm::vec3(-30, 0, 0), glm::vec3(-25, 0, -6)}) {
        inside->transform().setPosition(at);
        openDoor();
        stand({-12, 0, 0});
        while (movement->enabled()) frames(1);  // in the way in: frozen until moved inside and out of it
        while (!movement->enabled()) frames(1);
        const double left = now();
        // In the second pass this also requires that the animal listed by the first pass has left
        // the list.
        ASSERT_TRUE(cave->animalsInCave.empty());
        while (cave->animalsInCave.empty() && now() - left < 4.0) frames(1);
        ASSERT_EQ(cave->animalsInCave.size(), 1u);
        // The 3 s count from the moment the player leaves the way in's volume; 0.015 s allows for
        // one frame of rounding.
        EXPECT_NEAR(now() - left, 3.0, 0.015);
        const glm::vec3 p = cave->animalsInCave.front().get()->transform().position();
        EXPECT_NEAR(glm::length(p - glm::vec3(-122.6f, 0, 16)), 0.0f, 1e-3f);
        stand({0, 0, 0});
        frames(2);
    }
}

TEST_F(CaveTest, AGuardThrowsALingeringPlayerBackAndLetsAPasserByGo) {
    stand({-40, 0, 3});  // outside the guard's volume
    frames(2);
    // Passing through within 0.15 s: no throw.
    stand({-40, 0, 0});
    // Ten frames are 0.1 s, shorter than the 0.15 s after which the guard acts.
    frames(10);
    stand({-40, 0, 3});
    run(1.0f);
    // An unchanged z a second later proves that leaving in time cancels the throw rather than
    // delaying it.
    EXPECT_NEAR(player->transform().position().z, 3.0f, 1e-4f);
    EXPECT_TRUE(movement->enabled());

    // Standing still beside him: frozen after 0.15 s, thrown to the entry point after 0.25 s + 0.3 s.
    stand({-40, 0, 0});
    frames(2);
    run(0.2f);
    EXPECT_FALSE(movement->enabled());
    // This brings the stay to 0.87 s, beyond the 0.15 s, 0.25 s and 0.3 s steps, which add up to
    // 0.7 s.
    run(0.65f);
    EXPECT_NEAR(glm::length(player->transform().position() - inside->transform().position()), 0.0f, 1e-3f);
    EXPECT_TRUE(movement->enabled());  // the throw carried him out of the volume
    run(1.0f);
    EXPECT_TRUE(movement->enabled());
}

TEST_F(CaveTest, TheWayOutSendsThePlayerToTheEntranceOnce) {
    stand({-30, 0, 20});
    frames(2);
    EXPECT_FALSE(movement->enabled());
    run(0.3f);
    EXPECT_NEAR(glm::length(player->transform().position() - outside->transform().position()), 0.0f, 1e-4f);
    run(0.3f);
    EXPECT_TRUE(movement->enabled());
    EXPECT_FALSE(exitVolume->enabled());
    // The volume was switched off by the first use, so standing here again must leave the player
    // where he is.
    stand({-30, 0, 20});
    run(1.0f);
    EXPECT_NEAR(glm::length(player->transform().position() - glm::vec3(-30, 0, 20)), 0.0f, 1e-4f);
}

}  // namespace
