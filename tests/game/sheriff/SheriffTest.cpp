/*
 * Follows outlaws from the player's stack into the sheriff's pen and times what the sheriff does
 * with them. SetUp wires the pen, the sheriff on the same object, the HUD and the spawn points,
 * then runs frames until the points have been collected. Outlaws are pushed onto the stack by
 * carryOutlaw, the pen takes them when the player stands in its volume, and its checks give the
 * badge and star, lock the outlaws up and later send new ones out. The tests read the star flag,
 * the HUD's children and the outlaws in the scene against the start time of that process.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"
#include "tests/game/PenKind.h"

#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/core/GameManager.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/sheriff/SheriffController.h"
#include "game/ui/UIManager.h"

using namespace engine;
using game::AnimalController;
using game::Enums;

namespace {

// The sheriff's pen with its sheriff, a player who carries outlaws, the HUD's star and badge, and the
// right-hand spawn points the new outlaws go to.
class SheriffTest : public gametest::GameWorld {
protected:
    SheriffTest() : GameWorld(0.01f) {}

    void SetUp() override {
        scene.beginBatch();
        scene.createObject("Boot").addComponent<game::GameManager>();
        for (int i = 0; i < 25; ++i) {
            SceneObject& point = scene.createObject("Spawn");
            point.setTag("spawnPos");
            point.transform().setPosition({-10.0f - static_cast<float>(i), 0, 30});
        }
        SceneObject& hud = scene.createObject("Hud");
        ui = &hud.addComponent<game::UIManager>();
        ui->sherifRozeti = &scene.createObject("Badge", &hud);
        SceneObject& star = scene.createObject("HudStar", &hud);
        // The default star stays inactive, so hudStars counts only the active stars added for the
        // player.
        star.setActive(false);
        ui->sherifYildiziDefault = &star;

        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        // Well outside the pen, whose volume reaches 3 from the origin, so nothing is dropped
        // until a test moves the player in.
        player->transform().setPosition({-20, 0, 0});
        player->addComponent<CapsuleMover>();
        SceneObject& marker = scene.createObject("StackPos", player);
        stack = &scene.createObject("Stack").addComponent<game::PlayerStackController>();
        stack->stackPos = &marker;
        stack->maxItemsOnPlayer = 10;

        SceneObject& penObject = scene.createObject("SheriffPen");
        auto& volume = penObject.addComponent<BoxVolume>();
        volume.size = glm::vec3(6, 2, 6);
        volume.isTrigger = true;
        SceneObject& spot = scene.createObject("Spot", &penObject);
        pen = &penObject.addComponent<game::DropAnimalPlaceTrigger>();
        pen->dropPosition = {&spot};
        pen->isSherifPlace = true;
        pen->sheriffController = &penObject;
        sheriff = &penObject.addComponent<game::SheriffController>();
        sheriff->daltonPref = templateAt("templates/animals/outlaw.json");
        scene.endBatch();
        gametest::setPenKind(*pen, Enums::Dalton);
        frames(20);  // the spawn points are collected
    }

    // The kind and the in-list flag are set before the batch ends, and the animal goes onto the
    // stack only after that. The sheriff later removes these objects, so a test that outlives the
    // removal should keep a ref() rather than the returned reference.
    SceneObject& carryOutlaw() {
        scene.beginBatch();
        SceneObject& a = scene.createObject("Carried", player);
        auto& c = a.addComponent<AnimalController>();
        c.meAnimalType = Enums::Dalton;
        c.isAnimalinList = true;
        scene.endBatch();
        stack->Push(a.ref());
        return a;
    }

    // Outlaws the sheriff sent out: roaming ones, not those made by the test.
    std::vector<AnimalController*> sentOut() const {
        std::vector<AnimalController*> out;
        for (AnimalController* a : scene.findComponents<AnimalController>())
            if (a->meAnimalType == Enums::Dalton && a->object().name() != "Carried") out.push_back(a);
        return out;
    }
    std::size_t hudStars() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < ui->transform().childCount(); ++i) {
            const SceneObject& child = ui->transform().child(i).object();
            // Matches the beginning of the name, so a star whose name merely starts like the
            // default one is counted too.
            if (child.name().starts_with("HudStar") && child.activeSelf()) ++n;
        }
        return n;
    }

    game::UIManager* ui = nullptr;
    SceneObject* player = nullptr;
    game::PlayerStackController* stack = nullptr;
    game::DropAnimalPlaceTrigger* pen = nullptr;
    game::SheriffController* sheriff = nullptr;
};

TEST_F(SheriffTest, TwoOutlawsHandedInTogetherEarnTwoBadgesAStarAndTwoNewOutlawsLater) {
    // An ObjectRef turns false once its object is gone, which is how the removal is noticed below.
    ObjectRef first = carryOutlaw().ref();
    ObjectRef second = carryOutlaw().ref();
    player->transform().setPosition({0, 0, 0});
    while (pen->oneTime) frames(1);
    const double start = pen->SavedTime;  // the drop pass began
    double gone = -1.0;
    std::vector<double> arrivals;
    std::size_t seen = 0;
    // The later arrival is due at 0.30 + 130.75 = 131.05 s, so 133 s leaves room for it.
    while (now() - start < 133.0) {
        frames(1);
        if (gone < 0 && !first && !second) gone = now() - start;
        const std::vector<AnimalController*> out = sentOut();
        // Looks only at entries beyond those already seen, so each arrival is timed once; this
        // relies on new outlaws being listed after the earlier ones.
        for (; seen < out.size(); ++seen) {
            arrivals.push_back(now() - start);
            const glm::vec3 at = out[seen]->transform().position();
            EXPECT_FLOAT_EQ(at.y, 0.0f);
            // The spawn points all have z = 30, so an outlaw may appear up to 2 away from its
            // point in z.
            EXPECT_LE(at.z, 32.0f + 1e-4f);
            EXPECT_GE(at.z, 28.0f - 1e-4f);
        }
        // This window lies after both checks, at 0.15 s and 0.30 s, and before the lock-up at
        // 10.90 s.
        if (now() - start > 3.0 && now() - start < 4.0) {
            // Both checks found the outlaws in the pen: each showed the badge and left a star.
            EXPECT_TRUE(stack->hasSherifStar);
            EXPECT_EQ(hudStars(), 2u);
        }
    }
    EXPECT_TRUE(pen->fenchAnimalList.empty());
    // The first check comes 0.15 s after the first outlaw was visited, the second 0.15 s later; each
    // run locks up (10.75 s after it starts) and sends out (130.75 s after it starts) on its own.
    EXPECT_NEAR(gone, 0.15 + 10.75, 0.03);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_NEAR(arrivals[0], 0.15 + 130.75, 0.03);
    EXPECT_NEAR(arrivals[1], 0.30 + 130.75, 0.03);
}

TEST_F(SheriffTest, ACheckOfAnEmptyPenGivesNoStarButStillSendsAnOutlawOut) {
    const double start = now();
    // Starts the check directly, without a drop, so that it meets an empty pen.
    pen->startRoutine(sheriff->CheckIsThereDalton());
    double arrival = -1.0;
    while (now() - start < 122.0 && arrival < 0) {
        frames(1);
        if (!sentOut().empty()) arrival = now() - start;
        ASSERT_FALSE(stack->hasSherifStar);
    }
    EXPECT_EQ(hudStars(), 0u);
    // 10 s sooner than the 130.75 s of a run that found outlaws, so the lock-up wait is skipped
    // when there is nobody to lock up.
    EXPECT_NEAR(arrival, 120.75, 0.03);
}

TEST_F(SheriffTest, OtherPensNeverCallTheSheriff) {
    pen->isSherifPlace = false;
    carryOutlaw();
    player->transform().setPosition({0, 0, 0});
    run(5.0f);
    EXPECT_FALSE(stack->hasSherifStar);
    // Shows that the outlaw did arrive in the pen, so the missing star is not caused by a failed
    // drop.
    EXPECT_EQ(pen->fenchAnimalList.size(), 1u);
}

}  // namespace
