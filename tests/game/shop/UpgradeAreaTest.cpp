// The upgrade area and what a purchase does around the panel: showing and hiding it, the first visit's
// guidance, the events that reach movement and the stack, the close-up, the effect on the cowboy, the
// wanted poster, the panel's layout on screen, and scenes with pieces missing.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "UpgradeWorld.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Angles.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"

using namespace upgradetest;
using game::SaveKeys;
using game::SavedProgress;

namespace {

class UpgradeAreaTest : public UpgradeWorld {};

TEST_F(UpgradeAreaTest, StandingInTheAreaShowsTheRefreshedPanelAndLeavingHidesIt) {
    build(4);
    frames(3);
    EXPECT_FALSE(panelShown()) << "hidden until the player stands in the area";

    // Something that is not the player walks over the pad: nothing opens.
    SceneObject& calf = scene.createObject("Calf");
    calf.addComponent<BoxVolume>().size = glm::vec3(0.6f);
    calf.transform().setPosition(kAreaAt);
    frames(2);
    EXPECT_FALSE(panelShown());
    scene.destroy(calf);

    speed.price->text = "?";
    ui->inGameScore = 45.0f;
    stepIn();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(speed.price->text, "40") << "refreshed on entry";
    EXPECT_TRUE(speed.button->interactable);
    EXPECT_FALSE(capacity.button->interactable);
    frames(10);
    EXPECT_TRUE(panelShown()) << "stays open while he stands there";
    stepOut();
    EXPECT_FALSE(panelShown());

    // After a purchase the panel stays shut while he stays; the next visit opens it again.
    stepIn();
    tap(speed);
    EXPECT_FALSE(panelShown());
    frames(10);
    EXPECT_FALSE(panelShown());
    visit(0.0f);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(speed.price->text, "400");
    EXPECT_FALSE(speed.button->interactable);
}

TEST_F(UpgradeAreaTest, TheFirstVisitMovesTheGuideOnToTheDoorOnce) {
    build();
    ASSERT_TRUE(on(tutorial->LR_upgradeSection));
    stepIn();
    EXPECT_FALSE(on(tutorial->LR_upgradeSection));
    EXPECT_TRUE(on(tutorial->LR_door));
    EXPECT_TRUE(store->has("upgradealan"));
    EXPECT_EQ(tutorial->currenTurkeyCount, 1) << "one turkey step of the tutorial";

    // Later visits leave the guide lines alone.
    game::TutorialController::SetOn(tutorial->LR_upgradeSection, true);
    stepOut();
    stepIn();
    EXPECT_TRUE(on(tutorial->LR_upgradeSection));
    EXPECT_EQ(tutorial->currenTurkeyCount, 1);
}

TEST_F(UpgradeAreaTest, PurchasesReachMovementAndTheStackThroughTheirEvents) {
    build(3);
    ASSERT_FLOAT_EQ(movement->upgradeSpeed, 1.0f);
    ASSERT_EQ(stack->maxItemsOnPlayer, 3);

    const float factors[] = {1.1f, 1.2f, 1.3f};
    const float prices[] = {40.0f, 400.0f, 1000.0f};
    for (int i = 0; i < 3; ++i) {
        visit(prices[i]);
        tap(speed);
        EXPECT_NEAR(movement->upgradeSpeed, factors[i], 1e-6f) << "purchase " << i + 1;
    }
    const int capacities[] = {4, 5, 6};
    const float capacityPrices[] = {0.0f, 50.0f, 500.0f};
    for (int i = 0; i < 3; ++i) {
        visit(capacityPrices[i]);
        tap(capacity);
        EXPECT_EQ(stack->maxItemsOnPlayer, capacities[i]) << "purchase " << i + 1;
    }
    // A jump purchase touches neither.
    visit(100.0f);
    tap(jump);
    EXPECT_NEAR(movement->upgradeSpeed, 1.3f, 1e-6f);
    EXPECT_EQ(stack->maxItemsOnPlayer, 6);
}

TEST_F(UpgradeAreaTest, APurchaseZoomsInAndPutsTheEffectOnTheCowboysBody) {
    build();
    cowboy->transform().setPosition({0, 0, 0});
    frames(1);
    visit(40.0f);
    const double boughtAt = scene.clock().time();
    tap(speed);

    EXPECT_EQ(closeUp->priority, 10) << "the close-up holds the view";
    SceneObject* effect = scene.find("Cowboy/UpgradeEffect");
    ASSERT_NE(effect, nullptr) << "a child of the body the stack marker hangs from";
    EXPECT_LT(glm::distance(effect->transform().position(), cowboy->transform().position()), 1e-4f);
    const glm::quat expected = engine::angles::fromEuler({-90.0f, 0.0f, 0.0f});
    EXPECT_GT(std::abs(glm::dot(effect->transform().rotation(), expected)), 0.9999f) << "turned -90 degrees about x";
    const ObjectRef effectRef = effect->ref();

    while (scene.clock().time() - boughtAt < 1.2) frames(1);
    EXPECT_EQ(closeUp->priority, 5) << "and gives it back after a second";
    while (effectRef && scene.clock().time() - boughtAt < 5.0) frames(1);
    EXPECT_FALSE(effectRef) << "the effect removes itself";
}

TEST_F(UpgradeAreaTest, TheWantedPosterPopsUpForASecond) {
    build();
    SceneObject* poster = upgrades->serifUiPrefabWanted.get();
    ASSERT_NE(poster, nullptr);
    EXPECT_FLOAT_EQ(poster->transform().localScale().x, 0.0f) << "out of sight until called";

    // Started by someone else on a component of their own, as the sheriff's zone does.
    game::PlayerMovement* starter = movement;
    starter->startRoutine(upgrades->SerifAcKapa());
    const double start = scene.clock().time();
    auto scaleAt = [&](double t) {
        while (scene.clock().time() - start < t) frames(1);
        return poster->transform().localScale();
    };
    EXPECT_GT(scaleAt(0.1).x, 0.05f);
    EXPECT_FLOAT_EQ(scaleAt(0.3).x, 1.0f);
    EXPECT_FLOAT_EQ(scaleAt(0.95).y, 1.0f) << "held up to the second";
    EXPECT_LT(scaleAt(1.1).x, 1.0f);
    const glm::vec3 gone = scaleAt(1.4);
    EXPECT_FLOAT_EQ(gone.x, 0.0f);
    EXPECT_FLOAT_EQ(gone.z, 0.0f);
}

TEST_F(UpgradeAreaTest, ThePanelFitsTheScreenAndTheFingerLeavesTheCapacityButtonFree) {
    build();
    stepIn();
    frames(1);
    const CanvasRect screen{{0, 0}, {1080, 1920}};
    CanvasRect rects[3];
    const Column* columns[] = {&speed, &capacity, &jump};
    for (int i = 0; i < 3; ++i) {
        rects[i] = columns[i]->button->object().getComponent<RectLayout>()->screenRect();
        EXPECT_GE(rects[i].min.x, screen.min.x);
        EXPECT_LE(rects[i].max.x, screen.max.x);
        EXPECT_GE(rects[i].min.y, screen.min.y);
        EXPECT_LE(rects[i].max.y, screen.max.y * 0.5f) << "low on the screen, clear of the HUD";
        // The picture of a button face is painted for this shape.
        const glm::vec2 size = rects[i].max - rects[i].min;
        EXPECT_NEAR(size.x / size.y, 2.4f, 0.01f);
    }
    EXPECT_LT(rects[0].max.x, rects[1].min.x) << "side by side, not overlapping";
    EXPECT_LT(rects[1].max.x, rects[2].min.x);

    // The finger is on show just below the capacity button and does not take its presses.
    ASSERT_TRUE(fingerShown());
    const CanvasRect finger = upgrades->parmakUi->getComponent<RectLayout>()->screenRect();
    EXPECT_GT(finger.max.y, rects[1].min.y);
    EXPECT_LT(finger.min.y, rects[1].min.y);
    EXPECT_GT(finger.max.x, rects[1].min.x);
    EXPECT_LT(finger.min.x, rects[1].max.x);
    UiSystem& uiSystem = scene.system<UiSystem>();
    const glm::vec2 nearFinger{(finger.min.x + finger.max.x) * 0.5f, rects[1].min.y + 4.0f};
    SceneObject* hit = uiSystem.elementAt(nearFinger);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == &capacity.button->object() || hit->transform().isChildOf(capacity.button->transform()));
}

TEST(UpgradeGaps, MissingPiecesOfTheSceneMakeEveryOperationDoNothing) {
    auto store = SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    {
        Scene scene;
        // A panel with none of its references, no interface layer, no stack, no camera, no tutorial.
        scene.beginBatch();
        game::UpgradeSystem& bare = scene.createObject("Panel").addComponent<game::UpgradeSystem>();
        SceneObject& pad = scene.createObject("Pad");
        BoxVolume& volume = pad.addComponent<BoxVolume>();
        volume.size = glm::vec3(3.0f);
        volume.isTrigger = true;
        pad.addComponent<game::UpgradeArea>();
        SceneObject& cowboy = scene.createObject("Cowboy");
        cowboy.setTag("Player");
        cowboy.addComponent<BoxVolume>();
        cowboy.transform().setPosition({20, 0, 0});
        scene.endBatch();
        scene.frame(kDt);

        SavedProgress::set(SaveKeys::capacity, 3);
        bare.ChangTextOfMoney();
        bare.SpeedUpUpgrade();     // 40 against an absent purse: nothing
        bare.CapacityUpgrade();    // free: bought, with nothing to show it on
        bare.JumpingUpgrade();
        bare.CheckCapasityAndSpeedUpgrade();
        bare.startRoutine(bare.SerifAcKapa());
        cowboy.transform().setPosition({0, 0, 0});
        for (int i = 0; i < 80; ++i) scene.frame(kDt);
        cowboy.transform().setPosition({20, 0, 0});
        scene.frame(kDt);

        EXPECT_FLOAT_EQ(store->getFloat("upgrade", 1.0f), 1.0f);
        EXPECT_EQ(store->getInt("capacity"), 4);
        EXPECT_EQ(store->getString("jump"), "1");
        EXPECT_FALSE(store->has("upgradealan")) << "kept for a level that has its tutorial";

        // And the area with no panel at all.
        scene.destroy(bare.object());
        scene.frame(kDt);
        EXPECT_EQ(game::UpgradeSystem::instance, nullptr);
        cowboy.transform().setPosition({0, 0, 0});
        for (int i = 0; i < 3; ++i) scene.frame(kDt);
    }
}

}  // namespace
