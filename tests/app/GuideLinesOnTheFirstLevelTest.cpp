// The bot plays the first level's tutorial steps; four times a second, each guide line that is switched
// on ends on something real that the player can walk to: never a spawn point, never an animal taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/core/TagManager.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/ui/GuideTarget.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"

namespace {

using game::GuideTarget;
using game::LinePositions;

// How far `point` is from `goal` on the ground: from its box volume's edge when it has one.
float gap(const engine::SceneObject& goal, const glm::vec3& point) {
    glm::vec3 centre = goal.transform().position();
    glm::vec2 half(0.0f);
    if (const engine::BoxVolume* box = goal.getComponent<engine::BoxVolume>()) {
        centre += box->center;
        half = glm::vec2(box->size.x, box->size.z) * 0.5f;
    }
    const glm::vec2 outside = glm::max(glm::abs(glm::vec2(point.x - centre.x, point.z - centre.z)) - half, glm::vec2(0.0f));
    return glm::length(outside);
}

// What is wrong with where a switched-on line leads, or empty.
std::string fault(const engine::Scene& scene, engine::NavWorld& nav, const LinePositions& line) {
    const engine::ObjectRef goalRef = line.goal();
    const engine::SceneObject* goal = goalRef.get();
    const engine::SceneObject* player = line.pos2.get();
    if (!player) return "has no player end";
    if (!goal) {
        // Nothing to lead to is right only while no animal of the wanted kind roams anywhere.
        const engine::SceneObject* anchor = line.pos1.get();
        if (anchor && !GuideTarget::IsSpawnPoint(*anchor) && !GuideTarget::IsAnimal(*anchor)) return "lost its place";
        if (GuideTarget::NearestLive(scene, line.kind, player->transform().position()))
            return "leads nowhere while a free animal of its kind roams";
        return {};
    }
    if (GuideTarget::IsSpawnPoint(*goal)) return "ends on the spawn point " + goal->name();
    if (GuideTarget::IsAnimal(*goal) && !GuideTarget::IsLive(*goal)) return "ends on a taken animal " + goal->name();
    // The walk must end at the goal, or a step from the volume it is reached by (a pen's, a zone's):
    // a pen's gate is left out of the walkable ground so that penned animals stay in.
    const std::vector<glm::vec3> walk = nav.pathCorners(player->transform().position(), goal->transform().position());
    if (walk.empty()) return "ends on " + goal->name() + ", off the walkable ground";
    if (gap(*goal, walk.back()) > 2.0f) return "ends on " + goal->name() + ", which the player cannot walk to";
    return {};
}

TEST(GuideLinesOnTheFirstLevel, EveryShownLineEndsOnSomethingLiveAndReachableAsTheBotPlays) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.startAndSettle(1.0f / 60.0f);
    engine::Scene& scene = session.scene();
    engine::NavWorld& nav = scene.system<engine::NavWorld>();
    app::AutoplayBot bot(scene);
    std::set<std::string> animalsLedTo;
    int looks = 0;
    for (int i = 0; i < 180 * 60; ++i) {
        bot.step();
        scene.frame(1.0 / 60.0);
        if (i % 15 != 0) continue;
        for (LinePositions* line : scene.findComponents<LinePositions>()) {
            // A hidden line is looked at too: it shows the moment the player passes the door.
            if (!line->object().activeInHierarchy()) continue;
            ++looks;
            const std::string why = fault(scene, nav, *line);
            EXPECT_TRUE(why.empty()) << line->object().name() << " " << why << " at frame " << i;
            if (const engine::SceneObject* g = line->goal().get(); g && GuideTarget::IsAnimal(*g))
                animalsLedTo.insert(g->name() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(g)));
        }
    }
    EXPECT_GT(looks, 100);
    EXPECT_GE(animalsLedTo.size(), 3u) << "the sheep and turkey steps lead to animals, one after another";
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::tut_koyun)) << "the sheep step was played through";
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::tut_turkey)) << "the turkey step was played through";
}

// The first level from a fresh store, played by the bot until the pen is bought and the animal line is
// on, then by a player who only follows what is drawn: the stick held toward the next point of the shown
// line, the door's line first and the animal's once he is through the door.
class FollowingTheLine : public testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        session.startAndSettle(static_cast<float>(kFrame));
        tutorial = game::TutorialController::instance;
        ASSERT_NE(tutorial, nullptr);
        animalLine = tutorial->LR_animal.get();
        doorLine = tutorial->LR_door.get();
        stick = scene().findComponent<engine::Joystick>(true);
        cowboy = scene().find("Cowboy");
        ASSERT_TRUE(animalLine && doorLine && stick && cowboy);
        app::AutoplayBot bot(scene());
        for (int i = 0; i < 60 * 60 && !animalLine->object().activeInHierarchy(); ++i) {
            bot.step();
            scene().frame(kFrame);
        }
        ASSERT_TRUE(animalLine->object().activeInHierarchy()) << "the bot bought the first pen within a minute";
    }

    engine::Scene& scene() { return session.scene(); }

    // One frame of following; returns the animal the drawn animal line leads to, or null.
    const engine::SceneObject* follow() {
        LinePositions* shown = animalLine->drawn() ? animalLine : doorLine->object().activeInHierarchy() ? doorLine : nullptr;
        glm::vec2 axes(0.0f);
        if (shown && shown->path().size() >= 2) {
            const glm::vec3 from = cowboy->transform().position(), to = shown->path()[1];
            const glm::vec2 d(to.x - from.x, to.z - from.z);
            // The stick's mapping: right walks +z, up walks -x.
            if (glm::length(d) > 0.2f) axes = glm::vec2(d.y, -d.x) / glm::length(d);
        }
        stick->setExternalAxes(axes.x, axes.y, engine::AxisSource::Bot);
        scene().frame(kFrame);
        const engine::SceneObject* goal = animalLine->goal().get();
        return animalLine->drawn() && goal && GuideTarget::IsAnimal(*goal) ? goal : nullptr;
    }

    // Where `o` shows in a 540 x 960 view of the main camera: inside it or not.
    bool inPortraitView(const engine::SceneObject& o) {
        const engine::Camera* camera = engine::Camera::main(scene());
        const glm::vec3 at = camera->worldToScreen(o.transform().position(), glm::vec2(540, 960));
        return at.z > 0.0f && at.x >= 0.0f && at.y >= 0.0f && at.x <= 540.0f && at.y <= 960.0f;
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment attached{*store};
    app::GameSession session{LARIAT_SOURCE_DIR "/assets", 5};
    game::TutorialController* tutorial = nullptr;
    LinePositions* animalLine = nullptr;
    LinePositions* doorLine = nullptr;
    engine::Joystick* stick = nullptr;
    engine::SceneObject* cowboy = nullptr;
};

TEST_F(FollowingTheLine, ItKeepsItsAnimalUntilTheCowboysLassoCatchesItAndThenMovesOn) {
    // Two animals in a row: the second is aimed at by the step the first catch plays.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("animal " + std::to_string(round + 1));
        const engine::SceneObject* target = nullptr;
        int frame = 0;
        for (; frame < 30 * 60 && !target; ++frame) target = follow();
        ASSERT_NE(target, nullptr) << "the animal line is drawn and leads to an animal";
        const auto* animal = target->getComponent<game::AnimalController>();
        ASSERT_NE(animal, nullptr);
        int shownAt = frame, seenAfter = -1, lassoAt = -1;
        for (; frame < shownAt + 40 * 60 && !animal->isAnimalinList; ++frame) {
            if (seenAfter < 0 && inPortraitView(*target)) seenAfter = frame - shownAt;
            if (lassoAt < 0 && animal->IsPicked()) lassoAt = frame - shownAt;
            const engine::SceneObject* now = follow();
            if (animal->isAnimalinList) break;
            ASSERT_EQ(now, target) << "the line left " << target->name() << " while it was free, "
                                   << (frame - shownAt) / 60.0 << " s after it was shown";
        }
        std::printf("[ follow ] animal %d: in a 540 x 960 view after %.1f s, lasso on it after %.1f s, carried after %.1f s\n",
                    round + 1, seenAfter / 60.0, lassoAt / 60.0, (frame - shownAt) / 60.0);
        EXPECT_TRUE(animal->isAnimalinList) << "the catch of the followed animal completes";
        EXPECT_GE(lassoAt, 0) << "the cowboy's lasso started the catch";
        EXPECT_GE(seenAfter, 0);
        EXPECT_LT(seenAfter, 8 * 60) << "the animal led to comes into view within a few seconds of following";
        for (int i = 0; i < 5; ++i) follow();
        const engine::SceneObject* next = animalLine->goal().get();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, target) << "a carried animal hands the line on";
        EXPECT_TRUE(GuideTarget::IsLive(*next) && GuideTarget::IsKind(*next, game::Enums::Sheep));
    }
}

TEST_F(FollowingTheLine, AnAnimalCaughtByAnotherOrPennedHandsTheLineToAnotherFreeOne) {
    const engine::SceneObject* target = nullptr;
    for (int frame = 0; frame < 30 * 60 && !target; ++frame) target = follow();
    ASSERT_NE(target, nullptr);
    auto* animal = const_cast<engine::SceneObject*>(target)->getComponent<game::AnimalController>();
    ASSERT_NE(animal, nullptr);
    // He stands still until the fields hold another free sheep to be led to; new ones coming out of the
    // spawn points do not take the line off the one he was shown.
    const auto freeSheep = [&] {
        int n = 0;
        for (engine::SceneObject* o : scene().findAllWithTag(game::TagManager::ANIMAL_TAG))
            n += GuideTarget::IsLive(*o) && GuideTarget::IsKind(*o, game::Enums::Sheep);
        return n;
    };
    stick->setExternalAxes(0.0f, 0.0f, engine::AxisSource::Bot);
    for (int i = 0; i < 60 * 60 && freeSheep() < 2; ++i) {
        scene().frame(kFrame);
        ASSERT_EQ(animalLine->goal().get(), target);
    }
    ASSERT_GE(freeSheep(), 2);
    // Taken while the cowboy is still on his way to it: caught by a hand at its side, not by his lasso.
    engine::SceneObject& hand = scene().createObject("Hand");
    hand.transform().setPosition(target->transform().position() + glm::vec3(1.0f, 0.0f, 0.0f));
    animal->Pick();
    animal->StartCatching(hand.transform());
    for (int i = 0; i < 10 * 60; ++i) {
        const engine::SceneObject* now = follow();
        if (animal->isAnimalinList) break;
        ASSERT_EQ(now, target) << "still free while the hand's catch runs";
    }
    ASSERT_TRUE(animal->isAnimalinList);
    for (int i = 0; i < 3; ++i) follow();
    const engine::SceneObject* afterCatch = animalLine->goal().get();
    ASSERT_NE(afterCatch, nullptr);
    EXPECT_NE(afterCatch, target);
    EXPECT_TRUE(GuideTarget::IsLive(*afterCatch));
    // Into the sheep pen, where it walks about again once it has landed: still never the line's goal.
    const game::DropAnimalPlaceTrigger* pen = nullptr;
    for (const game::DropAnimalPlaceTrigger* p : scene().findComponents<game::DropAnimalPlaceTrigger>())
        if (p->AnimalType() == game::Enums::Sheep) pen = p;
    ASSERT_NE(pen, nullptr);
    for (int i = 0; i < 60; ++i) follow();
    ASSERT_TRUE(animal->Dropped(pen->dropPosition, game::Enums::Sheep));
    for (int i = 0; i < 180; ++i) {
        follow();
        const engine::SceneObject* goal = animalLine->goal().get();
        ASSERT_NE(goal, nullptr);
        ASSERT_NE(goal, target) << "a penned animal is never led to again";
        ASSERT_TRUE(GuideTarget::IsLive(*goal));
    }
}

}  // namespace
