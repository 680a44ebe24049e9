/*
 * Plays out catching and carrying animals in a real scene with an in-memory store. An animal
 * inside the lasso's zone starts a catch, its own countdown runs, and at the end it joins the
 * stack and settles on the marker while a rope flies to it. The tests watch this through the
 * catcher's flags, the cowboy's slowdown, the animal's bar and the stack's list. They build the
 * stack before the cowboy and the animals, and loops destroy it before making another, because it
 * is reached through one shared Instance. Saved values last for a whole test and win over those
 * handed to makeStack.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/StateGraphLibrary.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/animals/AnimalController.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/AnimalCatcher.h"
#include "game/player/PlayerStackController.h"
#include "game/player/RopeMovement.h"

using namespace engine;
using game::AnimalCatcher;
using game::AnimalController;
using game::PlayerStackController;

namespace {

constexpr float kDt = 0.02f;  // one physics step a frame

// Writes down the events a finished catch raises, in the order they come.
class CatchEventLog : public Component {
public:
    std::vector<std::string> names;
    void AtmaCekme() { names.push_back("atmacekme"); }
    void Finished() { names.push_back("finished"); }
    void Rope() { names.push_back("rope"); }

protected:
    // The events belong to game::Events and not to the scene, so a listener has to take itself off
    // again, or they would keep a pointer to a component that is gone.
    void onEnable() override {
        game::Events::AtmaCekmeTriggerEvent.add(this, &CatchEventLog::AtmaCekme);
        game::Events::TriggerFinishedEvent.add(this, &CatchEventLog::Finished);
        game::Events::ThrowRopeEvent.add(this, &CatchEventLog::Rope);
    }
    void onDisable() override {
        game::Events::AtmaCekmeTriggerEvent.remove(this, &CatchEventLog::AtmaCekme);
        game::Events::TriggerFinishedEvent.remove(this, &CatchEventLog::Finished);
        game::Events::ThrowRopeEvent.remove(this, &CatchEventLog::Rope);
    }
};

class StackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered under its name before the library is built, so that the rope template the
        // catcher holds can be turned into an object with this component.
        registry.add<game::RopeMovement>("RopeMovement");
        assets = std::make_unique<AssetLibrary>(LARIAT_SOURCE_DIR "/tests/game/player/data", registry, scene);
        // One state is enough, since these tests read the parameters and not the pose. The names
        // must match those the walk and the lasso set.
        scene.system<StateGraphLibrary>().add("graphs/cowboy.json", R"({
            "parameters": [{"name": "isWalking", "type": "bool"}, {"name": "isLassoing", "type": "bool"},
                           {"name": "atmacekme", "type": "trigger"}],
            "entry": "Idle", "states": [{"name": "Idle"}]})");
    }
    void TearDown() override {
        // The library was built over the registry and the scene, so it is let go while both still
        // exist.
        assets.reset();
    }

    // The stack with its two markers, on the cowboy on foot and on a rider standing elsewhere.
    PlayerStackController& makeStack(int capacity = 3, int level = 2) {
        scene.beginBatch();
        SceneObject& holder = scene.createObject("Stack");
        SceneObject& foot = scene.createObject("StackPos");
        foot.transform().setLocalPosition({0, 2, 0});
        SceneObject& horse = scene.createObject("StackPosOnHorse");
        // The horse marker differs from the foot marker in x and in height, so a test can tell
        // which of the two was moved or used.
        horse.transform().setLocalPosition({10, 3, 0});
        PlayerStackController& stack = holder.addComponent<PlayerStackController>();
        // Set before the batch ends, because the stack's first start writes these numbers to the
        // store. If the store already holds a capacity or level, the saved one replaces what is
        // given here.
        stack.maxItemsOnPlayer = capacity;
        stack.myLevel = level;
        stack.playerYIncrementValue = 0.5f;
        stack.stackPos = &foot;
        stack.stackPosOnHorse = &horse;
        scene.endBatch();
        return stack;
    }

    // The cowboy with his walk, and his lasso on a child with a 2 m catch zone.
    AnimalCatcher& makeCowboy() {
        scene.beginBatch();
        // Kept in the fixture for the tests to use. Both pointers refer to the latest cowboy, so
        // after destroying him they must not be used until this has run again.
        cowboy = &scene.createObject("Cowboy");
        cowboy->setTag("Player");
        cowboy->addComponent<CapsuleMover>();
        StateMachine& machine = cowboy->addComponent<StateMachine>("graphs/cowboy.json");
        movement = &cowboy->addComponent<game::PlayerMovement>();
        movement->anim = &machine;
        SceneObject& hand = scene.createObject("Hand", cowboy);
        hand.transform().setLocalPosition({0.4f, 1.2f, 0});
        SceneObject& lasso = scene.createObject("Kement", &hand);
        // The lasso and the label start switched off, so finding either one active later means the
        // catcher turned it on.
        lasso.setActive(false);
        SceneObject& label = scene.createObject("MaxWriting", cowboy);
        label.setActive(false);
        SceneObject& zone = scene.createObject("Catcher", cowboy);
        auto& sphere = zone.addComponent<SphereVolume>();
        // The distances in the tests follow from this radius: animals at 1 m are inside, those
        // moved to 8 or 9 m are well outside even with their 1 m bodies.
        sphere.radius = 2.0f;
        sphere.isTrigger = true;
        SceneObject& markerObject = scene.createObject("Marker", &zone);
        Image& marker = markerObject.addComponent<Image>();
        AnimalCatcher& c = zone.addComponent<AnimalCatcher>();
        c.anim = &machine;
        c.red_hunting_materail = &marker;
        c.kement = &lasso;
        c.playerTransform = cowboy;
        c.maxWriting = &label;
        c.throwingRope = TemplateRef{"templates/rope.json"};
        scene.endBatch();
        return c;
    }

    // An animal with its body volume, its catch bar, "Too far!" label, lock badge and rope coil.
    AnimalController& makeAnimal(glm::vec3 at, game::LevelOfAnimal level = game::LevelOfAnimal::level1,
                                 float catchTime = 1.0f) {
        scene.beginBatch();
        SceneObject& a = scene.createObject("Sheep");
        a.setTag("animal");
        a.transform().setPosition(at);
        a.addComponent<BoxVolume>().size = glm::vec3(1.0f);
        SceneObject& bar = scene.createObject("Bar", &a);
        bar.addComponent<Image>();
        // The slider is not handed to the controller below. The tests read it back as
        // healthTimeSlider, so the controller has to find it among its children, with the image
        // beside it.
        bar.addComponent<Slider>();
        SceneObject& tooFar = scene.createObject("TooFar", &a);
        tooFar.addComponent<Label>().text = "Too far!";
        tooFar.setActive(false);
        SceneObject& badge = scene.createObject("Lock", &a);
        badge.setActive(false);
        SceneObject& coil = scene.createObject("Coil", &a);
        coil.setActive(false);
        AnimalController& c = a.addComponent<AnimalController>();
        c.catchTime = catchTime;
        c.level = level;
        c.kilitUi = &badge;
        c.halatTopluluk = &coil;
        c.animalPosition = &a;
        c.tooFarLabel = &tooFar;
        scene.endBatch();
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    // Rounds to the nearest frame. A quotient such as 0.3 / 0.02 can come out just under 15, and a
    // plain cast would then drop a frame.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }

    // The store comes before the attachment that is built on it, and the scene after both.
    // Destruction runs the other way, so components are gone before the store they save to.
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    Scene scene;
    ComponentRegistry registry;
    std::unique_ptr<AssetLibrary> assets;
    SceneObject* cowboy = nullptr;
    game::PlayerMovement* movement = nullptr;
};

using PlayerStackControllerTest = StackFixture;
using AnimalCatcherTest = StackFixture;

TEST_F(PlayerStackControllerTest, FirstRunWritesTheScenesValuesAndLaterRunsUseTheSaved) {
    // No frame runs before the store is checked, so the values must have been written by the time
    // makeStack returns.
    PlayerStackController& first = makeStack(4, 2);
    EXPECT_EQ(PlayerStackController::Instance, &first);
    EXPECT_EQ(store->getInt("capacity"), 4);
    EXPECT_EQ(store->getInt("gameLevel"), 2);
    scene.destroy(first.object());
    // Instance is expected to be empty after this frame, which leaves the place free for the
    // second stack.
    frames(1);
    EXPECT_EQ(PlayerStackController::Instance, nullptr);

    // Values unlike those passed to makeStack below, so the result shows which side won.
    game::SavedProgress::set(game::SaveKeys::capacity, 7);
    game::SavedProgress::set(game::SaveKeys::gameLevel, 5);
    PlayerStackController& later = makeStack(4, 2);
    EXPECT_EQ(later.maxItemsOnPlayer, 7);
    EXPECT_EQ(later.myLevel, 5);
}

TEST_F(PlayerStackControllerTest, UpgradeEventsTakeTheSavedValuesOnlyWhileEnabled) {
    PlayerStackController& stack = makeStack(3, 2);
    game::SavedProgress::set(game::SaveKeys::capacity, 6);
    game::SavedProgress::set(game::SaveKeys::gameLevel, 3);
    EXPECT_EQ(stack.maxItemsOnPlayer, 3) << "the store alone changes nothing";
    game::Events::OnCapacityUpgraded.raise();
    game::Events::OnLevelUpgraded.raise();
    EXPECT_EQ(stack.maxItemsOnPlayer, 6);
    EXPECT_EQ(stack.myLevel, 3);

    stack.setEnabled(false);
    // A third value, so that a disabled stack still listening would show 9 instead of 6.
    game::SavedProgress::set(game::SaveKeys::capacity, 9);
    game::Events::OnCapacityUpgraded.raise();
    EXPECT_EQ(stack.maxItemsOnPlayer, 6);
}

TEST_F(PlayerStackControllerTest, MarkersMoveOneSlotPerAnimalAndResetToTheirRecordedPlaces) {
    PlayerStackController& stack = makeStack();
    EXPECT_EQ(stack.defaultStackPosNormal, glm::vec3(0, 2, 0));
    EXPECT_EQ(stack.defaultStackPosHorse, glm::vec3(10, 3, 0));
    // Three slots up and one down from a height of 2, at 0.5 a slot: 2 + 1.5 − 0.5 = 3.
    for (int i = 0; i < 3; ++i) stack.raiseMarker(false);
    stack.lowerMarker(false);
    EXPECT_FLOAT_EQ(stack.stackPos->transform().position().y, 3.0f);

    stack.isHorsePlayer = true;
    EXPECT_EQ(stack.activeMarker(), stack.stackPosOnHorse);
    // This marker was never raised, so it goes below its recorded place, from 3 to 2.5. Lowering
    // does not stop at the default, and every lower needs a raise of its own to balance it.
    stack.lowerMarker(stack.isHorsePlayer);
    EXPECT_FLOAT_EQ(stack.stackPosOnHorse->transform().position().y, 2.5f);
    EXPECT_FLOAT_EQ(stack.stackPos->transform().position().y, 3.0f) << "riding leaves the foot marker alone";

    // Each call puts back one marker only, so both are needed: foot from 3 to 2, horse from 2.5 to
    // 3.
    stack.NormalStackDefaultPosition();
    stack.HorseStackDefaultPosition();
    EXPECT_EQ(stack.stackPos->transform().localPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(stack.stackPosOnHorse->transform().localPosition(), glm::vec3(10, 3, 0));
}

TEST_F(PlayerStackControllerTest, AnItemIsCarriedOnceAndPoppingFromTheMiddleKeepsTheRestInOrder) {
    PlayerStackController& stack = makeStack();
    SceneObject& a = scene.createObject("A");
    SceneObject& b = scene.createObject("B");
    SceneObject& c = scene.createObject("C");
    SceneObject& stranger = scene.createObject("Stranger");
    for (SceneObject* o : {&a, &b, &c}) EXPECT_TRUE(stack.Push(o));
    EXPECT_FALSE(stack.Push(&b)) << "a second push would give one animal two slots";
    EXPECT_EQ(stack.itemsOnPlayer, (std::vector<ObjectRef>{&a, &b, &c}));

    EXPECT_TRUE(stack.Pop(&b));
    EXPECT_EQ(stack.itemsOnPlayer, (std::vector<ObjectRef>{&a, &c})) << "the bottom stays the bottom";
    EXPECT_FALSE(stack.Carries(&b));
    EXPECT_TRUE(stack.Carries(&c));
    // Popping something that is not carried, whether already popped or never pushed, returns false
    // and leaves the list as it was.
    EXPECT_FALSE(stack.Pop(&b)) << "popped once only";
    EXPECT_FALSE(stack.Pop(&stranger));
    EXPECT_EQ(stack.itemsOnPlayer.size(), 2u);

    // The list's verbs leave the markers to the protocol's own steps: a hand-over moves animals between
    // markers without changing the list.
    EXPECT_EQ(stack.stackPos->transform().localPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(stack.stackPosOnHorse->transform().localPosition(), glm::vec3(10, 3, 0));
}

TEST_F(AnimalCatcherTest, AWholeCatchSlowsTheCowboyThrowsTheRopeAndStacksTheAnimal) {
    PlayerStackController& stack = makeStack();
    AnimalCatcher& catcher = makeCowboy();
    AnimalController& animal = makeAnimal({1, 0, 0}, game::LevelOfAnimal::level1, 1.0f);
    frames(2);
    // Both flags are true while the lasso is idle and false during a catch. The other tests rely
    // on this to tell whether it is free.
    EXPECT_FALSE(catcher.oneTime);
    EXPECT_FALSE(catcher.alreadyIn);
    EXPECT_TRUE(animal.selectedGameObject);
    EXPECT_TRUE(animal.isAnimalGettingCaught);
    EXPECT_FLOAT_EQ(movement->speedSlower, 0.6f);
    EXPECT_TRUE(catcher.kement->activeSelf());
    EXPECT_TRUE(movement->anim->getBool("isLassoing"));
    // With the two frames above this comes to 0.34 s of a 1 s catch, so the fade is complete and
    // the animal still uncaught.
    frames(15);
    EXPECT_NEAR(catcher.red_hunting_materail->color.w, 0.35f, 1e-5f) << "faded in over 0.3 s";
    EXPECT_EQ(catcher.red_hunting_materail->color.x, 1.0f);

    seconds(1.0f);  // the animal's catch time has run out
    // An assert and not an expect, because the next line reads the first item.
    ASSERT_EQ(stack.itemsOnPlayer.size(), 1u);
    EXPECT_EQ(stack.itemsOnPlayer[0], animal.object().ref());
    EXPECT_EQ(animal.transform().parent(), &cowboy->transform());
    // It no longer carries the "animal" tag it was made with.
    EXPECT_EQ(animal.object().tag(), "Untagged");
    // The newest child is the last one. The animal already has its bar, label, badge and coil, so
    // without a rope this would pick the coil, which has no RopeMovement.
    const Transform& rope = animal.transform().child(animal.transform().childCount() - 1);
    EXPECT_NE(rope.object().getComponent<game::RopeMovement>(), nullptr) << "the rope hangs under the animal";
    // The rope switches itself off but is not destroyed, which is why the reference taken above
    // can still be read afterwards.
    seconds(0.3f);
    EXPECT_FALSE(rope.object().activeSelf()) << "the rope has landed and switched itself off";
    EXPECT_TRUE(animal.halatTopluluk->activeSelf());
    EXPECT_TRUE(catcher.oneTime);
    EXPECT_TRUE(catcher.alreadyIn);
    EXPECT_FLOAT_EQ(movement->speedSlower, 1.0f);
    EXPECT_FALSE(catcher.kement->activeSelf());
    EXPECT_EQ(catcher.red_hunting_materail->color.w, 0.0f);
    seconds(0.5f);
    // The marker started at 2 and went up one slot of 0.5 for this animal, and the animal ends at
    // that raised height.
    EXPECT_NEAR(animal.transform().position().y, 2.5f, 1e-4f) << "landed on the raised marker";
    EXPECT_NEAR(animal.transform().localScale().x, 0.8f, 1e-5f);
}

TEST_F(AnimalCatcherTest, OutOfReachTheBarFadesWithTooFarAndClosingInAgainGoesOnToTheCatch) {
    PlayerStackController& stack = makeStack();
    AnimalCatcher& catcher = makeCowboy();
    AnimalController& animal = makeAnimal({1, 0, 0}, game::LevelOfAnimal::level1, 1.0f);
    const CatchEventLog& log = scene.createObject("Log").addComponent<CatchEventLog>();
    Slider& bar = *animal.healthTimeSlider;
    const Image& barImage = *bar.object().getComponent<Image>();
    const Label& tooFar = *animal.tooFarLabel->getComponent<Label>();
    // Uses up about 0.6 s of the 1 s catch, so the bar should stop near 0.4.
    seconds(0.6f);
    animal.transform().setPosition({8, 0, 0});
    frames(2);
    // The lasso lets go as it always did.
    EXPECT_TRUE(catcher.oneTime);
    EXPECT_TRUE(catcher.alreadyIn);
    EXPECT_FLOAT_EQ(movement->speedSlower, 1.0f);
    EXPECT_FALSE(catcher.kement->activeSelf());
    EXPECT_EQ(catcher.red_hunting_materail->color.w, 0.0f);
    EXPECT_FALSE(animal.isAnimalGettingCaught);
    EXPECT_FALSE(animal.selectedGameObject);
    // The animal says why, with the bar standing where it stopped while both fade.
    const float stopped = bar.value();
    // Asserted because the waits further down are worked out from this value.
    ASSERT_GT(stopped, 0.25f);
    ASSERT_LT(stopped, 0.5f);
    // The bar shows a share of the catch time, so 0.4 on it means 0.4 s left here. The tolerance
    // is one 0.02 s frame and a little rounding.
    EXPECT_NEAR(animal.CatchTimeLeft(), stopped * animal.catchTime, 0.021f);
    EXPECT_TRUE(bar.object().activeSelf());
    EXPECT_TRUE(animal.tooFarLabel->activeSelf());
    // The first sample is taken one frame on and the second ten frames later, while the fade is
    // still running, so the two can be compared.
    frames(1);
    const float early = barImage.tint().w;
    frames(10);
    EXPECT_LT(barImage.tint().w, early) << "fading";
    EXPECT_GT(barImage.tint().w, 0.0f);
    EXPECT_EQ(tooFar.tint().w, barImage.tint().w) << "the label goes with the bar";
    EXPECT_EQ(bar.value(), stopped);
    seconds(1.0f);
    EXPECT_FALSE(bar.object().activeSelf()) << "gone once faded";
    EXPECT_FALSE(animal.tooFarLabel->activeSelf());
    // The tint goes back to full once the bar is hidden. Left faded, it would be invisible when
    // the next catch shows it again.
    EXPECT_EQ(barImage.tint(), glm::vec4(1.0f)) << "full strength for the next catch";
    EXPECT_TRUE(log.names.empty()) << "a catch out of reach never ends";

    // Closing in again goes on from the time that was left, not from the start.
    animal.transform().setPosition({1, 0, 0});
    frames(2);
    ASSERT_TRUE(animal.isAnimalGettingCaught);
    EXPECT_NEAR(bar.value(), stopped, 0.05f) << "the bar picks up where it stopped";
    EXPECT_TRUE(bar.object().activeSelf());
    EXPECT_FALSE(animal.tooFarLabel->activeSelf());
    // Stops short of the end. With 0.4 left, the two frames above and this 0.3 s make 0.34 s, so
    // nothing may be stacked yet.
    seconds(stopped * animal.catchTime - 0.1f);
    EXPECT_TRUE(stack.itemsOnPlayer.empty());
    // Takes the example to 0.48 s, past the 0.4 s that was left but far from a full second. A
    // catch that had started over would still be running.
    seconds(0.14f);
    // The order is part of the check: the throw trigger comes first, then the end of the catch,
    // then the rope.
    EXPECT_EQ(log.names, (std::vector<std::string>{"atmacekme", "finished", "rope"}));
    ASSERT_EQ(stack.itemsOnPlayer.size(), 1u);
    EXPECT_EQ(stack.itemsOnPlayer[0], animal.object().ref());
    // The lasso is not free the moment the animal is stacked, so this gives the rope time to land.
    seconds(0.2f);
    EXPECT_TRUE(catcher.oneTime) << "the lasso is free again";
}

TEST_F(AnimalCatcherTest, TheKeptTimeLastsUntilTheCatchEndsOrIsStopped) {
    struct Case {
        const char* name;
        bool stopAfterPause;  // the horse is mounted meanwhile: every catch starts over
        float expectedLeft;   // seconds, of a 1 s catch paused after about 0.3 s
    };
    const Case cases[] = {{"let go out of reach", false, 0.7f}, {"stopped after it", true, 1.0f}};
    for (const Case& c : cases) {
        PlayerStackController& stack = makeStack();
        // A bare object with no catcher on it. The test calls the animal directly, so no zone can
        // start or end a catch by itself.
        SceneObject& player = scene.createObject("Player");
        AnimalController& animal = makeAnimal({30, 0, 0}, game::LevelOfAnimal::level1, 1.0f);
        frames(1);
        animal.StartCatching(player.transform());
        seconds(0.3f);
        animal.PauseCatching();
        // Raised after the pause, when no countdown is running, yet it must still clear the time
        // that was kept: 0.7 s left becomes the full 1 s.
        if (c.stopAfterPause) game::Events::StopCatchingCorotine.raise();
        const float left = animal.CatchTimeLeft();
        EXPECT_NEAR(left, c.expectedLeft, 0.03f) << c.name;
        // A paused bar is still active because it is fading out, whereas a stopped one is hidden
        // at once.
        EXPECT_EQ(animal.healthTimeSlider->object().activeSelf(), !c.stopAfterPause) << c.name;
        animal.StartCatching(player.transform());
        // Bar and seconds can be compared directly only because the catch time is 1 s.
        EXPECT_NEAR(animal.healthTimeSlider->value(), left, kDt + 1e-4f) << c.name << ": one frame's step off it";
        // Waits for what is left and a margin: 0.8 s after a pause, 1.1 s after a stop.
        seconds(c.expectedLeft + 0.1f);
        EXPECT_TRUE(animal.isAnimalinList) << c.name;
        EXPECT_FLOAT_EQ(animal.CatchTimeLeft(), 1.0f) << c.name << ": a finished catch keeps nothing";
        scene.destroy(stack.object());
        scene.destroy(player);
        frames(1);
    }
}

TEST_F(AnimalCatcherTest, OnlyTheFirstAnimalIsCaughtAndTheSecondWhenTheLassoIsFreeAgain) {
    PlayerStackController& stack = makeStack();
    makeCowboy();
    AnimalController& first = makeAnimal({1, 0, 0});
    // Both stand 1 m away, on opposite sides, so only the busy lasso can keep the second one out.
    AnimalController& second = makeAnimal({-1, 0, 0});
    frames(2);
    EXPECT_TRUE(first.isAnimalGettingCaught);
    EXPECT_FALSE(second.isAnimalGettingCaught);
    // Long enough for the first 1 s catch and its rope, too short for the second to finish, hence
    // one item in the stack. The second animal has not moved, so being inside must be enough to
    // start a catch, without entering anew.
    seconds(1.2f);
    EXPECT_EQ(stack.itemsOnPlayer.size(), 1u);
    EXPECT_TRUE(second.isAnimalGettingCaught) << "caught once the lasso is idle, still inside";
}

TEST_F(AnimalCatcherTest, FullStackHighLevelAndTheCaveRunEachStopACatch) {
    struct Case {
        const char* name;
        int capacity;
        game::LevelOfAnimal level;
        bool caveRun;
        bool label, badge;
    };
    const Case cases[] = {
        {"stack full", 0, game::LevelOfAnimal::level1, false, true, false},
        {"animal above the player's level", 3, game::LevelOfAnimal::level3, false, false, true},
        {"running to the cave", 0, game::LevelOfAnimal::level3, true, false, false},
    };
    for (const Case& c : cases) {
        if (c.caveRun) game::SavedProgress::mark(game::SaveKeys::magarayakosuyor);
        // Needed because the stack prefers the saved capacity. The first case leaves 0 in the
        // store, and without this line the second would be refused for a full stack instead of for
        // its level.
        game::SavedProgress::set(game::SaveKeys::capacity, c.capacity);
        PlayerStackController& stack = makeStack(c.capacity, 2);
        AnimalCatcher& catcher = makeCowboy();
        AnimalController& animal = makeAnimal({1, 0, 0}, c.level);
        frames(3);
        EXPECT_TRUE(catcher.oneTime) << c.name;
        EXPECT_FALSE(animal.isAnimalGettingCaught) << c.name;
        EXPECT_EQ(catcher.maxWriting->activeSelf(), c.label) << c.name;
        EXPECT_EQ(animal.kilitUi->activeSelf(), c.badge) << c.name;
        if (c.badge) {
            animal.transform().setPosition({9, 0, 0});
            frames(2);
            EXPECT_FALSE(animal.kilitUi->activeSelf()) << "the badge goes when the animal leaves";
        }
        scene.destroy(stack.object());
        scene.destroy(*cowboy);
        scene.destroy(animal.object());
        frames(1);
        // Runs after every case, marked or not, so the cave run cannot carry over into a later
        // one.
        game::SavedProgress::deleteKey(game::SaveKeys::magarayakosuyor);
    }
}

TEST_F(AnimalCatcherTest, TheFullLabelShowsForAnyVolumeInTheZone) {
    makeStack(0, 2);
    AnimalCatcher& catcher = makeCowboy();
    // Has a volume but no "animal" tag and no controller, so the label must depend on the full
    // stack and not on what stands in the zone.
    SceneObject& crate = scene.createObject("Crate");
    crate.transform().setPosition({1, 0, 0});
    crate.addComponent<BoxVolume>();
    frames(2);
    EXPECT_TRUE(catcher.maxWriting->activeSelf());
}

TEST_F(AnimalCatcherTest, SwitchingTheCowboyOffMidCatchLeavesTheLassoReadyForHisReturn) {
    makeStack();
    AnimalCatcher& catcher = makeCowboy();
    AnimalController& animal = makeAnimal({1, 0, 0}, game::LevelOfAnimal::level1, 1.0f);
    frames(5);
    // Makes sure a catch is under way, for the flags checked below would also be true if none had
    // ever begun.
    ASSERT_FALSE(catcher.oneTime);
    // The zone is a child of the cowboy, so it goes off with him in the middle of the catch. The
    // flags and his speed must still be put back, or the lasso would count as busy when he
    // returns.
    cowboy->setActive(false);  // he mounts the horse
    frames(2);
    EXPECT_TRUE(catcher.oneTime);
    EXPECT_TRUE(catcher.alreadyIn);
    EXPECT_FLOAT_EQ(movement->speedSlower, 1.0f);
    EXPECT_FALSE(animal.isAnimalGettingCaught);
    cowboy->setActive(true);
    // The animal has stood at 1 m all along, so the new catch comes from the zone being switched
    // on again.
    frames(3);
    EXPECT_TRUE(animal.isAnimalGettingCaught) << "catching again once he is back";
}

}  // namespace
