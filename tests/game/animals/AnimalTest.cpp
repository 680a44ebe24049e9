/*
 * Runs the catching, stacking, penning, wandering and spawning of animals in a live scene,
 * advancing it in fixed steps and checking the state at chosen moments. The catch and state tests
 * call makeStack first, which creates the player and the stack, then makeAnimal, then
 * StartCatching; after that, time alone carries a catch to its end. The spawner tests wire up a
 * game manager, tagged spawn points and spawners instead. Progress marks go to an in-memory store,
 * and game events link the animals with whoever listens, so much of what is checked is a side
 * effect on another object.
 */
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/anim/StateGraphLibrary.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Model.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Slider.h"
#include "game/GameComponents.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalPatrolingState.h"
#include "game/animals/AnimalRunningState.h"
#include "game/animals/AnimalSpawner.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"

using namespace engine;
using game::AnimalController;
using game::Enums;
using game::PlayerStackController;

namespace {

// Fifty frames make one second, so the usual catch time of 1.0 s lasts about 50 frames. The waits
// below are chosen to fall a little before or after such limits.
constexpr float kDt = 0.02f;

// Counts the three events a finished catch raises.
class EventCounter : public Component {
public:
    int atmaCekme = 0, finished = 0, rope = 0;
    void AtmaCekme() { ++atmaCekme; }
    void Finished() { ++finished; }
    void Rope() { ++rope; }

protected:
    // The events are static and outlive the scene, so the handlers added here have to be removed
    // in onDisable; otherwise an event raised in a later test would call into a destroyed counter.
    void onEnable() override {
        game::Events::AtmaCekmeTriggerEvent.add(this, &EventCounter::AtmaCekme);
        game::Events::TriggerFinishedEvent.add(this, &EventCounter::Finished);
        game::Events::ThrowRopeEvent.add(this, &EventCounter::Rope);
    }
    void onDisable() override {
        game::Events::AtmaCekmeTriggerEvent.remove(this, &EventCounter::AtmaCekme);
        game::Events::TriggerFinishedEvent.remove(this, &EventCounter::Finished);
        game::Events::ThrowRopeEvent.remove(this, &EventCounter::Rope);
    }
};

// Gives an empty string when the file cannot be opened, without reporting it, so a wrong path
// shows up later as a state graph with no text.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnimalFixture : public ::testing::Test {
protected:
    // Templates come from the tests' own data folder, while the state graph is the one in the
    // game's assets, so a change to that graph's states or parameters can break the tests below.
    void SetUp() override {
        registry.add<AnimalController>("AnimalController");
        assets = std::make_unique<AssetLibrary>(LARIAT_SOURCE_DIR "/tests/game/animals/data", registry, scene);
        auto& graphs = scene.system<StateGraphLibrary>();
        game::registerGameStateCallbacks(graphs.callbacks());
        graphs.add("graphs/animal.json", fileText(LARIAT_SOURCE_DIR "/assets/graphs/animal.json"));
    }
    void TearDown() override {
        assets.reset();
    }

    // The numbers set here return in the expectations: the foot marker stands at height 2 and the
    // horse marker at 3, and each carried animal raises the marker in use by 0.5. The base lies 20
    // m off in x, so a player brought back to it cannot be confused with one still at the origin.
    PlayerStackController& makeStack() {
        scene.beginBatch();
        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        movement = &player->addComponent<game::PlayerMovement>();
        SceneObject& foot = scene.createObject("StackPos", player);
        foot.transform().setLocalPosition({0, 2, 0});
        SceneObject& horse = scene.createObject("StackPosOnHorse");
        horse.transform().setLocalPosition({5, 3, 0});
        base = &scene.createObject("Base");
        base->transform().setPosition({-20, 0, 4});
        SceneObject& holder = scene.createObject("Stack");
        PlayerStackController& stack = holder.addComponent<PlayerStackController>();
        stack.playerYIncrementValue = 0.5f;
        stack.stackPos = &foot;
        stack.stackPosOnHorse = &horse;
        stack.basePosition = base;
        scene.endBatch();
        return stack;
    }

    // Builds an animal by hand instead of from a template. The slider is added as a child but not
    // assigned to healthTimeSlider, so the controller has to find it on its own. A NavAgent is
    // added on request only, for the tests that need the animal to walk.
    AnimalController& makeAnimal(Enums kind, glm::vec3 at = {3, 0, 0}, bool withAgent = false,
                                 const char* name = "Animal") {
        scene.beginBatch();
        SceneObject& a = scene.createObject(name);
        a.setTag("animal");
        a.transform().setPosition(at);
        a.addComponent<BoxVolume>();
        if (withAgent) a.addComponent<NavAgent>();
        SceneObject& bar = scene.createObject("Bar", &a);
        bar.addComponent<Slider>();
        SceneObject& coil = scene.createObject("Coil", &a);
        coil.setActive(false);
        SceneObject& model = scene.createObject("Model", &a);
        model.addComponent<StateMachine>("graphs/animal.json");
        AnimalController& c = a.addComponent<AnimalController>();
        c.meAnimalType = kind;
        c.catchTime = 1.0f;
        c.halatTopluluk = &coil;
        c.animalPosition = &a;
        scene.endBatch();
        return c;
    }


    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    // Adding a half rounds to the nearest frame: 0.3 s is 15 frames, and without it a quotient a
    // hair under 15 would be cut to 14.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }

    // Members are destroyed in reverse order, so the scene goes before the attachment, and the
    // attachment before the store it was built on. Keep the store first.
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    Scene scene;
    ComponentRegistry registry;
    std::unique_ptr<AssetLibrary> assets;
    // Null until makeStack has run, and owned by the scene. A test that calls StartCatching with
    // the player's transform must therefore call makeStack first.
    SceneObject* player = nullptr;
    SceneObject* base = nullptr;
    game::PlayerMovement* movement = nullptr;
};

using AnimalControllerTest = AnimalFixture;
using AnimalStatesTest = AnimalFixture;
using AnimalSpawnerTest = AnimalFixture;

TEST_F(AnimalControllerTest, TheCatchTimerDrainsTheBarAndAnInterruptedCatchStartsAfresh) {
    makeStack();
    auto& counter = scene.createObject("Counter").addComponent<EventCounter>();
    AnimalController& animal = makeAnimal(Enums::Sheep);
    frames(1);
    EXPECT_FALSE(animal.healthTimeSlider->object().activeSelf()) << "hidden once started";
    animal.StartCatching(player->transform());
    EXPECT_TRUE(animal.isAnimalGettingCaught);
    EXPECT_TRUE(animal.healthTimeSlider->object().activeSelf());
    seconds(0.5f);
    // After 25 frames of a 1 s catch the bar has fallen from 1 to about 0.5; the tolerance of 0.03
    // allows for one frame, which is worth 0.02.
    EXPECT_NEAR(animal.healthTimeSlider->value(), 0.5f, 0.03f);
    animal.StopCatching();
    EXPECT_FALSE(animal.isAnimalGettingCaught);
    EXPECT_EQ(animal.healthTimeSlider->value(), 0.0f);
    EXPECT_FALSE(animal.healthTimeSlider->object().activeSelf());
    // The interrupted catch had half a second left, so a timer still running would have fired
    // within this wait.
    seconds(1.0f);
    EXPECT_EQ(counter.atmaCekme, 0) << "a stopped timer never ends a catch";

    animal.StartCatching(player->transform());
    frames(1);
    // One frame into a fresh catch the value is about 0.98. Had the second catch resumed the
    // first, it would be near 0.5.
    EXPECT_GT(animal.healthTimeSlider->value(), 0.95f);
    frames(48);
    EXPECT_EQ(counter.finished, 0) << "49 frames of 0.02 s leave time on the clock";
    // Brings the second catch to 51 frames, or 1.02 s, just past its 1 s.
    frames(2);
    EXPECT_EQ(counter.atmaCekme, 1);
    EXPECT_EQ(counter.finished, 1);
    EXPECT_EQ(counter.rope, 1);
    animal.StopCatching();  // after the end: only flags, nothing undone
    EXPECT_TRUE(animal.isAnimalinList);
}

TEST_F(AnimalControllerTest, AnAnimalShowsThroughTheSceneryOnlyWhileTheLassoHoldsIt) {
    makeStack();
    AnimalController& animal = makeAnimal(Enums::Sheep);
    Model& look = animal.transform().find("Model")->object().addComponent<Model>();
    Model& coil = animal.halatTopluluk->addComponent<Model>();  // switched off, and still marked with the rest
    frames(1);
    // The two checks are not each other's negation: if just one of the two models is marked, both
    // return false, so a half-marked animal fails whichever is expected.
    const auto marked = [&] { return look.showThrough && coil.showThrough; };
    const auto unmarked = [&] { return !look.showThrough && !coil.showThrough; };
    EXPECT_TRUE(unmarked());
    animal.StartCatching(player->transform());
    EXPECT_TRUE(marked());
    animal.StopCatching();
    EXPECT_TRUE(unmarked()) << "a catch given up";
    animal.StartCatching(player->transform());
    EXPECT_TRUE(marked());
    seconds(1.1f);
    ASSERT_TRUE(animal.isAnimalinList);
    EXPECT_TRUE(unmarked()) << "caught and carried";
}

TEST_F(AnimalControllerTest, MountingTheHorseStopsEveryCatchInProgress) {
    makeStack();
    AnimalController& a = makeAnimal(Enums::Sheep);
    AnimalController& b = makeAnimal(Enums::Cow);
    frames(1);
    a.StartCatching(player->transform());
    b.StartCatching(player->transform());
    // The 0.3 s wait that follows is shorter than this reduced time too, so the catch is still
    // open when the event comes. The expected 1.0 afterwards means the controller keeps the
    // original time apart from this field.
    a.catchTime = 0.5f;  // whatever the catch did to its time is undone
    seconds(0.3f);
    game::Events::StopCatchingCorotine.raise();
    EXPECT_FALSE(a.isAnimalGettingCaught);
    EXPECT_FALSE(b.isAnimalGettingCaught);
    EXPECT_FLOAT_EQ(a.catchTime, 1.0f);
    // Longer than what was left of either catch, so a timer that survived the event would have put
    // an animal on the stack by now.
    seconds(1.5f);
    EXPECT_TRUE(PlayerStackController::Instance->itemsOnPlayer.empty());
}

TEST_F(AnimalControllerTest, EachKindChangesSizeOnItsWayOntoTheStackAndIntoThePen) {
    struct Case {
        Enums kind;
        float lifted, penned;  // the uniform scale after each flight
    };
    const Case cases[] = {{Enums::Sheep, 0.8f, 0.8f},  {Enums::Turkey, 0.8f, 0.8f}, {Enums::Cow, 0.5f, 1.0f},
                          {Enums::Moose, 0.5f, 1.0f},  {Enums::GoldenAnimal, 0.5f, 1.0f},
                          {Enums::bizon, 0.4f, 0.8f},  {Enums::bear, 0.4f, 0.8f},   {Enums::Dalton, 1.3f, 1.3f},
                          {Enums::kirpi, 1.3f, 1.3f}};
    PlayerStackController& stack = makeStack();
    SceneObject& spot = scene.createObject("PenSpot");
    spot.transform().setPosition({10, 0, 10});
    // The cases share one stack and one pen spot, so each has to finish with the stack empty and
    // the marker back at 2.0, or the heights expected in the next case would be off by 0.5.
    for (const Case& c : cases) {
        AnimalController& animal = makeAnimal(c.kind);
        animal.transform().setLocalScale(glm::vec3(1.3f));
        animal.StartCatching(player->transform());
        // Just past the 1 s catch: the animal is already listed, parented to the player and
        // without its box, and the marker has gone from 2.0 to 2.5, while the flight itself still
        // needs the 0.7 s waited below.
        seconds(1.05f);
        ASSERT_EQ(stack.itemsOnPlayer.size(), 1u);
        EXPECT_EQ(animal.transform().parent(), &player->transform());
        EXPECT_FLOAT_EQ(stack.stackPos->transform().position().y, 2.5f) << "raised at once";
        EXPECT_FALSE(animal.object().getComponent<BoxVolume>()->enabled());
        seconds(0.7f);
        EXPECT_NEAR(animal.transform().localScale().x, c.lifted, 1e-5f) << static_cast<int>(c.kind);
        EXPECT_NEAR(animal.transform().position().y, 2.5f, 1e-4f);

        std::vector<ObjectRef> spots{&spot};
        std::vector<ObjectRef> pen;  // what the receiving place lists: whatever the animal says it took
        // Plays the part of the pen: Dropped reports whether the animal was really taken, and the
        // pen may list it only on true. Ignoring the result would list an animal of the wrong
        // kind, or the same one twice.
        const auto drop = [&](Enums place) {
            if (animal.Dropped(spots, place)) pen.push_back(animal.object().ref());
        };
        // Picks a kind that differs from the animal's own in each row: a cow's place for the
        // sheep, a sheep's place for the rest.
        const Enums other = c.kind == Enums::Sheep ? Enums::Cow : Enums::Sheep;
        drop(other);
        EXPECT_TRUE(pen.empty()) << "another kind's pen takes nothing";
        EXPECT_EQ(stack.itemsOnPlayer.size(), 1u);
        drop(c.kind);
        drop(c.kind);  // asked again once off the stack: nothing more happens
        ASSERT_EQ(pen.size(), 1u);
        EXPECT_TRUE(stack.itemsOnPlayer.empty());
        EXPECT_EQ(animal.transform().parent(), nullptr);
        EXPECT_FLOAT_EQ(stack.stackPos->transform().position().y, 2.0f);
        seconds(0.6f);
        EXPECT_NEAR(glm::distance(animal.transform().position(), glm::vec3(10, 0, 10)), 0.0f, 1e-4f);
        EXPECT_NEAR(animal.transform().localScale().x, c.penned, 1e-5f) << static_cast<int>(c.kind);
        scene.destroy(animal.object());
        frames(1);
    }
}

TEST_F(AnimalControllerTest, RidingUsesTheHorseMarkerAndAPenCanTakeAnAnimalBeforeItLands) {
    PlayerStackController& stack = makeStack();
    // With the riding flag set, the lift raises the horse marker from 3.0 to 3.5 and must leave
    // the foot marker at 2.0. Dropping the animal has to lower that same marker again.
    stack.isHorsePlayer = true;
    AnimalController& animal = makeAnimal(Enums::Cow);
    animal.StartCatching(player->transform());
    seconds(1.05f);
    EXPECT_FLOAT_EQ(stack.stackPosOnHorse->transform().position().y, 3.5f);
    EXPECT_FLOAT_EQ(stack.stackPos->transform().position().y, 2.0f);

    SceneObject& spot = scene.createObject("PenSpot");
    spot.transform().setPosition({-6, 0, 0});
    std::vector<ObjectRef> spots{&spot};
    ASSERT_TRUE(animal.Dropped(spots, Enums::Cow));  // still on its way up
    EXPECT_FLOAT_EQ(stack.stackPosOnHorse->transform().position().y, 3.0f);
    // Enough time for both the flight to the pen and any remainder of the lift, so a lift that was
    // not cancelled would have drawn the animal away from the spot by the end.
    seconds(1.0f);
    EXPECT_NEAR(glm::distance(animal.transform().position(), glm::vec3(-6, 0, 0)), 0.0f, 1e-4f)
        << "the lift was called off: the animal is in the pen, not on the stack";
}

TEST_F(AnimalControllerTest, AGoldenAnimalBringsThePlayerBackToBaseButTheAuctionBisonDoesNot) {
    makeStack();
    AnimalController& bison = makeAnimal(Enums::GoldenAnimal, {3, 0, 0}, false, "Bison Golden");
    bison.StartCatching(player->transform());
    // Longer than the 2.25 s after which the golden cow below has moved the player, so the bison
    // is given ample time to do the same. Both have the same kind; what sets them apart here is
    // the object's name.
    seconds(3.0f);
    EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-5f);

    AnimalController& golden = makeAnimal(Enums::GoldenAnimal, {3, 0, 0}, false, "Golden Cow(Clone) ");
    frames(1);
    EXPECT_EQ(golden.object().name(), "Golden Cow") << "a clone bears its template's name";
    golden.StartCatching(player->transform());
    // One second for the catch and 1.25 s for the delay before the move. At that point the player
    // already stands at the base with movement still off, and 0.4 s later it is on again.
    seconds(1.0f + 1.25f);
    EXPECT_EQ(player->transform().position(), base->transform().position());
    EXPECT_FALSE(movement->enabled()) << "frozen while the screen fades";
    seconds(0.4f);
    EXPECT_TRUE(movement->enabled());
    EXPECT_TRUE(store->has("cavegirdiAnimalYakaldi"));
}

TEST_F(AnimalControllerTest, TutorialAnimalsAdvanceTheGuidanceUntilTheirStepIsDone) {
    makeStack();
    scene.beginBatch();
    auto& tutorial = scene.createObject("Tutorial").addComponent<game::TutorialController>();
    scene.endBatch();
    // The order false, true matters: the saved mark is not cleared between passes, so the
    // unfinished step has to be tried first. In that pass the caught sheep leaves the list, taking
    // it from two to one, and the count rises by one; in the second pass neither changes.
    for (bool done : {false, true}) {
        if (done) game::SavedProgress::mark(game::SaveKeys::tut_koyun);
        AnimalController& sheep = makeAnimal(Enums::Sheep);
        sheep.isTutorialAnimal = true;
        AnimalController& other = makeAnimal(Enums::Sheep);
        tutorial.sheepList = {sheep.object().ref(), other.object().ref()};
        // Read again in each pass because the first pass leaves the count one higher.
        const int before = tutorial.currenShipCount;
        sheep.StartCatching(player->transform());
        seconds(1.05f);
        EXPECT_EQ(tutorial.currenShipCount, before + (done ? 0 : 1));
        EXPECT_EQ(tutorial.sheepList.size(), done ? 2u : 1u);
    }
}

TEST_F(AnimalStatesTest, IdleAsksToWalkAfterTwoSecondsAndACatchMakesItFleeFaster) {
    makeStack();
    scene.createObject("Ground").addComponent<WalkableSurface>().size = glm::vec3(60, 0, 60);
    AnimalController& animal = makeAnimal(Enums::Sheep, {2, 0, 0}, true);
    StateMachine& machine = *animal.object().getComponentInChildren<StateMachine>();
    NavAgent& agent = *animal.object().getComponent<NavAgent>();
    seconds(1.9f);
    EXPECT_FALSE(machine.getBool("isWalking"));
    // Makes 2.1 s in total, past the two-second limit that the 1.9 s above stayed under. The
    // frames after it give the machine time to change state and the agent time to receive its
    // destination.
    seconds(0.2f);
    EXPECT_TRUE(machine.getBool("isWalking"));
    frames(2);
    EXPECT_EQ(machine.currentState(), "Walk");
    frames(2);
    EXPECT_TRUE(agent.hasPath() || agent.pathPending());
    EXPECT_LE(glm::distance(agent.destination(), glm::vec3(2, 0, 0)), 8.0f + 1.0f) << "within range of the centre";

    const float speed = agent.speed;
    animal.StartCatching(player->transform());
    frames(2);
    EXPECT_EQ(machine.currentState(), "Run");
    EXPECT_FLOAT_EQ(agent.speed, speed + 1.0f);
    frames(1);
    // The flee target lies on the line from the player through the animal, four times as far out:
    // with the player at the origin and the animal at (2, 0, 0) it is (8, 0, 0). Both have moved
    // little since the target was set, hence the 1 m allowance.
    const glm::vec3 away = player->transform().position() +
                           4.0f * (animal.transform().position() - player->transform().position());
    EXPECT_LT(glm::distance(agent.destination(), glm::vec3(away.x, 0, away.z)), 1.0f);
    animal.StopCatching();
    frames(2);
    EXPECT_EQ(machine.currentState(), "Idle");
    EXPECT_FLOAT_EQ(agent.speed, speed) << "the flee's bonus is taken back";
}

TEST_F(AnimalStatesTest, AWalkerThatArrivesEarlyPicksItsNextTargetAndStopsWalkingAfterFiveSeconds) {
    makeStack();
    scene.createObject("Ground").addComponent<WalkableSurface>().size = glm::vec3(80, 0, 80);
    AnimalController& animal = makeAnimal(Enums::Sheep, {0, 0, 0}, true);
    NavAgent& agent = *animal.object().getComponent<NavAgent>();
    // A very fast agent finishes its walks well inside the five seconds, which makes room for
    // several arrivals.
    agent.speed = 20.0f;
    agent.acceleration = 100.0f;
    agent.stoppingDistance = 0.5f;
    StateMachine& machine = *animal.object().getComponentInChildren<StateMachine>();
    // Skips the idle wait. The flag is set along with the state because that is how idling hands
    // over to walking, as the test before this one shows.
    machine.setBool("isWalking", true);
    machine.forceState("Walk");
    int targets = 0;
    glm::vec3 last = agent.destination();
    for (int f = 0; f < 245; ++f) {  // 4.9 s
        frames(1);
        // A new target is recognised by the destination moving more than a millimetre between
        // frames; a walker that kept its first target would count one at most.
        if (glm::distance(agent.destination(), last) > 1e-3f) {
            ++targets;
            last = agent.destination();
        }
    }
    EXPECT_GE(targets, 3) << "each arrival is followed by a new target";
    EXPECT_EQ(machine.currentState(), "Walk");
    seconds(0.4f);
    EXPECT_EQ(machine.currentState(), "Idle") << "back to idling after 5 s";
}

TEST_F(AnimalSpawnerTest, SpawnsEveryFourSecondsUpToOneAboveItsLimit) {
    scene.beginBatch();
    auto& manager = scene.createObject("Boot").addComponent<game::GameManager>();
    // Even indices get one tag and odd ones the other, giving 13 and 12 points. They stand 10 m
    // apart in x, so an animal spread up to 2 m around its point cannot pass for one from a
    // neighbour.
    for (int i = 0; i < 25; ++i) {
        SceneObject& p = scene.createObject("Spawn");
        p.setTag(i % 2 ? "spawnPos2" : "spawnPos");
        p.transform().setPosition({i * 10.0f, 1.0f, -i * 3.0f});
    }
    auto& tutorial = scene.createObject("Tutorial").addComponent<game::TutorialController>();
    SceneObject& pen = scene.createObject("Pen");
    auto& spawner = pen.addComponent<game::AnimalSpawner>();
    spawner.animalToCreate = TemplateRef{"templates/sheep.json"};
    SceneObject& leftPen = scene.createObject("LeftPen");
    auto& left = leftPen.addComponent<game::AnimalSpawner>();
    left.animalToCreate = TemplateRef{"templates/sheep.json"};
    left.isRight = false;
    scene.endBatch();
    EXPECT_EQ(game::GameManager::Instance, &manager);

    auto spawned = [&] { return scene.findAllWithTag("animal").size(); };
    seconds(0.52f);
    EXPECT_EQ(spawner.numberOfAnimal, 1);
    EXPECT_EQ(left.numberOfAnimal, 1);
    // The first animal comes at 0.5 s and the rest at 4 s intervals, so the 11th is due at 0.5 +
    // 10 × 4 = 40.5 s and the clock now reads 40.52 s. The next 8 s cover two more intervals, in
    // which the count must stay at 11.
    seconds(40.0f);
    EXPECT_EQ(spawner.numberOfAnimal, 11) << "the 11th came at 40.5 s";
    seconds(8.0f);
    EXPECT_EQ(spawner.numberOfAnimal, 11);
    EXPECT_EQ(spawned(), 22u);
    EXPECT_EQ(tutorial.sheepList.size(), 11u) << "only the right-hand spawner registers";
    for (SceneObject* a : scene.findAllWithTag("animal")) {
        bool near = false;
        for (const ObjectRef& p : manager.spawnPositions)
            near |= std::abs(a->transform().position().x - p->transform().position().x) <= 2.0f &&
                    std::abs(a->transform().position().z - p->transform().position().z) <= 2.0f;
        for (const ObjectRef& p : manager.spawnPositions2)
            near |= std::abs(a->transform().position().x - p->transform().position().x) <= 2.0f &&
                    std::abs(a->transform().position().z - p->transform().position().z) <= 2.0f;
        EXPECT_TRUE(near);
        EXPECT_FLOAT_EQ(a->transform().position().y, 1.0f) << "never spread in height";
    }
    // Lowers the counter alone and leaves the animal in the scene, so the replacement brings the
    // counter back to 11 while the tagged animals go from 22 to 23.
    spawner.numberOfAnimal -= 1;  // one went into the pen
    seconds(4.0f);
    EXPECT_EQ(spawner.numberOfAnimal, 11);
    EXPECT_EQ(spawned(), 23u);
}

TEST_F(AnimalSpawnerTest, AnOutlawDrawsTheGuideLineUntilTheAuctionAreaIsKnown) {
    scene.beginBatch();
    scene.createObject("Boot").addComponent<game::GameManager>();
    for (int i = 0; i < 3; ++i) scene.createObject("Spawn").setTag("spawnPos");  // fewer than planned
    auto& tutorial = scene.createObject("Tutorial").addComponent<game::TutorialController>();
    SceneObject& line = scene.createObject("LR_animal");
    // Starts switched off so that finding it active later proves the spawn turned it on.
    line.setActive(false);
    line.addComponent<LineRenderer>();
    auto& positions = line.addComponent<game::LinePositions>();
    tutorial.LR_animal = &positions;
    auto& spawner = scene.createObject("Sheriff").addComponent<game::AnimalSpawner>();
    spawner.animalToCreate = TemplateRef{"templates/outlaw.json"};
    scene.endBatch();
    seconds(0.52f);
    ASSERT_EQ(spawner.numberOfAnimal, 1);
    EXPECT_TRUE(line.activeSelf());
    EXPECT_FALSE(positions.drawn()) << "hidden until the player passes the door";
    EXPECT_EQ(positions.pos1, scene.findWithTag("animal")->ref());

    game::SavedProgress::mark(game::SaveKeys::auctionAlan);
    // Cleared by hand so that a write by the second spawn, due at 4.5 s, would show. With the mark
    // saved, that outlaw must appear without becoming the line's end.
    positions.pos1 = ObjectRef();
    seconds(4.0f);
    EXPECT_EQ(spawner.numberOfAnimal, 2);
    EXPECT_TRUE(positions.pos1.isNull());
}

}  // namespace
