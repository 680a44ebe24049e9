/*
 * These tests drive a TutorialController through its guide lines, eight LinePositions objects that
 * the fixture builds switched off and wires into the controller. Two states of a line are checked
 * apart: whether its object is switched on, read by on(), and whether it is drawn, read by
 * drawn(). Some tests call the controller's steps directly, while the door and anchor tests move
 * objects and then run scene frames so that the components react. The scene, the lines and the
 * animals belong to the fixture, so each test starts from a fresh set.
 */
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/fx/LineRenderer.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "game/ui/CloseLineRendererTrigger.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"

using namespace engine;
using game::LinePositions;
using game::TutorialController;

namespace {

constexpr float kDt = 0.02f;

class TutorialTest : public ::testing::Test {
protected:
    // The player is tagged and given its volume, the lines are assigned and the animals registered
    // before the batch ends, so the controller's references are complete by then.
    void SetUp() override {
        scene.beginBatch();
        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        player->addComponent<BoxVolume>();
        tutorial = &scene.createObject("Tutorial").addComponent<TutorialController>();
        const char* names[] = {"LR_sheepBase", "LR_turkeyBase",    "LR_animal",      "LR_CashboxShow",
                               "LR_upgradeSection", "LR_door", "LR_AuctionBase", "LR_SherifBase"};
        Ref<LinePositions>* fields[] = {&tutorial->LR_sheepBase,      &tutorial->LR_turkeyBase, &tutorial->LR_animal,
                                        &tutorial->LR_CashboxShow,    &tutorial->LR_upgradeSection,
                                        &tutorial->LR_door,           &tutorial->LR_AuctionBase,
                                        &tutorial->LR_SherifBase};
        // Index i ties three arrays together: the object's name, the controller field and the slot
        // in lines. An entry moved in names but not in fields would wire a line under another
        // line's name.
        for (int i = 0; i < 8; ++i) {
            SceneObject& o = scene.createObject(names[i]);
            // Starting switched off gives the later checks their meaning: a line found on was
            // switched on by the controller or by the test itself.
            o.setActive(false);
            o.addComponent<LineRenderer>();
            lines[static_cast<std::size_t>(i)] = &o.addComponent<LinePositions>();
            *fields[i] = lines[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < 3; ++i) {
            sheep[static_cast<std::size_t>(i)] = &scene.createObject("Sheep");
            turkeys[static_cast<std::size_t>(i)] = &scene.createObject("Turkey");
            tutorial->AddTutorialAnimal(game::Enums::Sheep, sheep[static_cast<std::size_t>(i)]);
            tutorial->AddTutorialAnimal(game::Enums::Turkey, turkeys[static_cast<std::size_t>(i)]);
        }
        scene.endBatch();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    // Reads the object's own switch only. A line can be on and not drawn, or drawn() while
    // switched off, so neither check replaces the other.
    bool on(const Ref<LinePositions>& l) { return l->object().activeSelf(); }

    Scene scene;
    SceneObject* player = nullptr;
    TutorialController* tutorial = nullptr;
    std::array<LinePositions*, 8> lines{};
    std::array<SceneObject*, 3> sheep{}, turkeys{};
};

// Three animals of each kind are registered. The sheep list is empty when its fourth step comes,
// but one turkey is still listed at the third, so the turkey's move to the pen follows from the
// step count and not from an empty list.
TEST_F(TutorialTest, TheFourthSheepStepAndTheThirdTurkeyStepSendThePlayerToThePen) {
    struct Case {
        const char* name;
        game::Enums kind;
        void (TutorialController::*find)();
        int steps;
        Ref<LinePositions> TutorialController::*pen;
        std::vector<ObjectRef> TutorialController::*list;
    };
    const Case cases[] = {{"sheep", game::Enums::Sheep, &TutorialController::FindSheepTutorial, 3,
                           &TutorialController::LR_sheepBase, &TutorialController::sheepList},
                          {"turkey", game::Enums::Turkey, &TutorialController::FindTurkeyTutorial, 2,
                           &TutorialController::LR_turkeyBase, &TutorialController::turkeyList}};
    // Both cases run on the same controller, so the turkey steps start with whatever line state
    // the sheep steps left behind.
    for (const Case& c : cases) {
        for (int i = 0; i < c.steps; ++i) {
            (tutorial->*c.find)();
            EXPECT_TRUE(on(tutorial->LR_animal)) << c.name;
            EXPECT_EQ(tutorial->LR_animal->pos1, (tutorial->*c.list).front()) << c.name;
            tutorial->ForgetTutorialAnimal(c.kind, (tutorial->*c.list).front());  // the one aimed at is caught
        }
        EXPECT_FALSE(on(tutorial->*c.pen)) << c.name;
        (tutorial->*c.find)();
        EXPECT_FALSE(on(tutorial->LR_animal)) << c.name;
        EXPECT_TRUE(on(tutorial->*c.pen)) << c.name;
        EXPECT_TRUE(on(tutorial->LR_door)) << c.name;
        EXPECT_FALSE((tutorial->*c.pen)->drawn()) << c.name << ": drawn only once the door is passed";
        tutorial->LR_OpenAll();
    }
    // Each find call counts one step: three sheep steps plus the pen step make 4, two turkey steps
    // plus the pen step make 3.
    EXPECT_EQ(tutorial->currenShipCount, 4);
    EXPECT_EQ(tutorial->currenTurkeyCount, 3);
}

TEST_F(TutorialTest, AStepWithNoAnimalLeftKeepsTheLineOnItsLastTarget) {
    tutorial->FindSheepTutorial();
    const ObjectRef first = tutorial->LR_animal->pos1;
    // ForgetTutorialAnimal is not called here, so the list can only end up empty if the controller
    // drops destroyed animals by itself.
    for (SceneObject* s : sheep) scene.destroy(*s);
    frames(1);
    tutorial->FindSheepTutorial();
    EXPECT_EQ(tutorial->LR_animal->pos1, first);
    EXPECT_TRUE(tutorial->sheepList.empty()) << "gone animals are dropped from the list";
}

TEST_F(TutorialTest, HidingSparesTheUpgradeAndDoorLinesAndTheDoorShowsEverythingAgain) {
    tutorial->LR_CloseAll();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool spared = lines[i] == tutorial->LR_upgradeSection.get() || lines[i] == tutorial->LR_door.get();
        EXPECT_EQ(lines[i]->drawn(), spared) << lines[i]->object().name();
    }
    // Switching a line on while the lines are hidden must not bring it back on screen.
    TutorialController::SetOn(tutorial->LR_AuctionBase, true);
    EXPECT_FALSE(tutorial->LR_AuctionBase->drawn());
    // The door line has to be on beforehand, or its being off after the passage would prove
    // nothing.
    TutorialController::SetOn(tutorial->LR_door, true);

    scene.beginBatch();
    SceneObject& door = scene.createObject("Door");
    door.transform().setPosition({0, 0, 10});
    auto& volume = door.addComponent<BoxVolume>();
    volume.isTrigger = true;
    volume.size = glm::vec3(4, 2, 1);
    door.addComponent<game::CloseLineRendererTrigger>();
    scene.endBatch();
    frames(2);
    EXPECT_TRUE(on(tutorial->LR_door)) << "not yet passed";
    // The player is put at the very position of the door's trigger volume, so the two overlap in
    // the following frames.
    player->transform().setPosition({0, 0, 10});
    frames(2);
    EXPECT_FALSE(on(tutorial->LR_door));
    for (LinePositions* l : lines) EXPECT_TRUE(l->drawn()) << l->object().name();
    EXPECT_FALSE(on(tutorial->LR_sheepBase)) << "switched-off lines stay off";
}

TEST_F(TutorialTest, TheCaveAndThePlayerEndRetargetTheLines) {
    SceneObject& cave = scene.createObject("Cave");
    tutorial->cavePlace = &cave;
    // Lines start switched off, so this one is turned on first to show that SetLRtoCave is what
    // turns it off.
    TutorialController::SetOn(tutorial->LR_SherifBase, true);
    tutorial->SetLRtoCave();
    EXPECT_TRUE(on(tutorial->LR_animal));
    EXPECT_EQ(tutorial->LR_animal->pos1, cave.ref());
    EXPECT_FALSE(on(tutorial->LR_SherifBase));
    EXPECT_FALSE(tutorial->LR_animal->drawn());
    EXPECT_TRUE(on(tutorial->LR_door));

    SceneObject& rider = scene.createObject("Rider");
    tutorial->SetPosition2(&rider);
    // The new end point reaches all eight lines, including those that are switched off.
    for (LinePositions* l : lines) EXPECT_EQ(l->pos2, rider.ref());
}

TEST_F(TutorialTest, AGuideLineFollowsItsAnchorsEveryFrame) {
    LinePositions& line = *tutorial->LR_animal;
    line.object().setActive(true);
    // The width is set on the renderer before the line's first frame, and the line is expected to
    // take it over from there.
    line.line->width = 0.3f;
    line.pos1 = sheep[0];
    line.pos2 = player;
    frames(1);
    EXPECT_FLOAT_EQ(line.width, 0.3f);
    // Both anchors move after a frame has already run, so the end points can only match if they
    // are read again: pos1 gives the start and pos2 the end.
    sheep[0]->transform().setPosition({4, 0, 2});
    player->transform().setPosition({-1, 0, 0});
    frames(1);
    EXPECT_EQ(line.line->startPoint(), glm::vec3(4, 0, 2));
    EXPECT_EQ(line.line->endPoint(), glm::vec3(-1, 0, 0));
}

}  // namespace
