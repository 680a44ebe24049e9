// Overlaps with a trigger on one side: which callbacks come, when, in what order, and how they end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Scene.h"

using namespace engine;
using Counts = Recorder::Counts;

namespace {

// Steps a physics world and compares the callbacks that Recorder components heard with the enters,
// stays and exits each situation should give. The fixture owns one scene with its PhysicsWorld,
// and the helpers add objects, volumes and recorders to it; table-driven tests build a new Scene
// per case, so no overlap carries over from one case to the next. A test places its objects,
// steps, then reads the counts, either as totals or through take(), which gives only what came
// since the previous take(). Most tests call step() directly to get exactly one round of
// callbacks, while those about time or hooks run whole frames. An overlap's first step gives an
// enter and a stay together, so {1, 1, 0} is the usual mark of a new overlap.
class Triggers : public ::testing::Test {
protected:
    Scene scene;
    // Initialised from scene, so it has to stay declared after it: members are built in the order
    // of their declaration.
    PhysicsWorld& physics = scene.system<PhysicsWorld>();

    SceneObject& object(const std::string& name, glm::vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    // The default size of 1 puts the faces 0.5 from the centre, which the distances in the tests
    // below count on.
    BoxVolume& box(SceneObject& o, bool trigger, glm::vec3 size = glm::vec3(1.0f)) {
        BoxVolume& b = o.addComponent<BoxVolume>();
        b.isTrigger = trigger;
        b.size = size;
        return b;
    }
    SphereVolume& sphere(SceneObject& o, bool trigger, float radius = 1.0f) {
        SphereVolume& s = o.addComponent<SphereVolume>();
        s.isTrigger = trigger;
        s.radius = radius;
        return s;
    }
    // Without a journal the recorder still counts and lists names. Tests that check the order
    // across several objects hand the same vector to each recorder.
    Recorder& recorder(SceneObject& o, std::vector<std::string>* journal = nullptr) {
        Recorder& r = o.addComponent<Recorder>();
        r.journal = journal;
        return r;
    }
};

TEST_F(Triggers, BoxMovedIntoAndOutOfASphereStepByStep) {
    SceneObject& ball = object("Ball", glm::vec3(0.0f));
    sphere(ball, false, 1.0f);
    Recorder& ballLog = recorder(ball);
    SceneObject& crate = object("Crate", glm::vec3(-3, 0, 0));
    box(crate, true);  // half width 0.5
    Recorder& crateLog = recorder(crate);

    // One row per physics step. The crate reaches 0.5 to either side of x and the ball's surface
    // is at -1 and 1, so they overlap while x is between -1.5 and 1.5. At 1.6 the crate's near
    // face is at 1.1, which is out again.
    struct Step {
        float x;         // crate centre
        // The step that finds the pair gives an enter and a stay, later ones a stay only, and the
        // step that finds them parted an exit with no stay.
        Counts expected; // on each side, during this step
    };
    const Step steps[] = {
        {-3.0f, {0, 0, 0}},  {-1.6f, {0, 0, 0}},  // face at -1.1: not yet
        {-1.4f, {1, 1, 0}},                         // face at -0.9: in by 0.1
        {-0.5f, {0, 1, 0}},  {0.0f, {0, 1, 0}},  {1.6f, {0, 0, 1}}, {3.0f, {0, 0, 0}},
        {1.0f, {1, 1, 0}},                          // back in: a new overlap
        {1.0f, {0, 1, 0}},   {5.0f, {0, 0, 1}},  {5.0f, {0, 0, 0}},
    };
    int i = 0;
    for (const Step& s : steps) {
        crate.transform().setPosition(glm::vec3(s.x, 0, 0));
        // Called directly rather than through a frame, so each row is exactly one step.
        physics.step();
        // take() moves its baseline forward, so it has to be called once per step on each
        // recorder; a skipped call would add two steps together.
        EXPECT_EQ(crateLog.take(), s.expected) << "crate, step " << i;
        EXPECT_EQ(ballLog.take(), s.expected) << "ball, step " << i;
        ++i;
    }
    // Each side hears about the other one.
    for (const std::string& name : crateLog.others) EXPECT_EQ(name, "Ball");
    for (const std::string& name : ballLog.others) EXPECT_EQ(name, "Crate");
}

// Switches a volume off from 2 to 4 s and from 8 to 10 s, the way the hired hand's routine does.
class Rhythm : public Component {
public:
    Ref<Volume> volume;
    // The waits add up to switches at 2, 4, 8 and 10 s. In a run of 12 s the volume is on from 0
    // to 2, 4 to 8 and 10 to 12, which gives three enters and 8 s of stays.
    Routine run() {
        co_await seconds(2.0f);
        volume->setEnabled(false);
        co_await seconds(2.0f);
        volume->setEnabled(true);
        co_await seconds(4.0f);
        volume->setEnabled(false);
        co_await seconds(2.0f);
        volume->setEnabled(true);
    }
};

TEST_F(Triggers, SwitchedOffAndOnAgainEntersAnewAndNeverExits) {
    SceneObject& hand = object("Hand", glm::vec3(0.0f));
    BoxVolume& reach = box(hand, true);
    Recorder& handLog = recorder(hand);
    SceneObject& pen = object("Pen", glm::vec3(0.5f, 0, 0));  // stays around the hand all along
    sphere(pen, true, 3.0f);
    Recorder& penLog = recorder(pen);
    Rhythm& rhythm = hand.addComponent<Rhythm>();
    // Has to be set before the routine wakes from its first wait, as run() uses it without a
    // check.
    rhythm.volume = &reach;
    rhythm.startRoutine(rhythm.run());

    // 720 frames of 1/60 s make 12 s. Frames and the 50 steps per second do not line up, so the
    // checks below allow a small difference in times and counts.
    for (int frame = 0; frame < 12 * 60; ++frame) scene.frame(1.0f / 60.0f);

    for (Recorder* log : {&handLog, &penLog}) {
        // Stops the test here if the number is wrong, because the loop below reads enterTimes 0 to
        // 2 by index.
        ASSERT_EQ(log->enterTimes.size(), 3u) << log->object().name();
        const double expected[] = {0.0, 4.0, 10.0};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(log->enterTimes[i], expected[i], 0.05) << log->object().name();
        EXPECT_EQ(log->counts.exits, 0) << log->object().name();
        // Stays come only while switched on: 2 + 4 + 2 seconds of 50 steps each, give or take a step.
        EXPECT_NEAR(log->counts.stays, 8 * 50, 3) << log->object().name();
    }
}

// Six ways for a side to stop running while the shapes still overlap. Unlike moving apart, none of
// them may give the other side an exit, and the pair must be gone from the world's count too.
TEST_F(Triggers, OverlapsEndSilentlyWhenASideStopsRunning) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& horse, BoxVolume& volume, SceneObject& rider)> end;
        // Left null for the destroyed cases, where nothing can be switched back on; the loop tests
        // it to decide whether to go on.
        std::function<void(SceneObject& horse, BoxVolume& volume, SceneObject& rider)> resume;  // or none
    };
    const Case cases[] = {
        {"volume switched off", [](auto&, auto& v, auto&) { v.setEnabled(false); },
         [](auto&, auto& v, auto&) { v.setEnabled(true); }},
        {"object deactivated", [](auto& o, auto&, auto&) { o.setActive(false); },
         [](auto& o, auto&, auto&) { o.setActive(true); }},
        {"parent deactivated", [](auto&, auto&, auto& p) { p.setActive(false); },
         [](auto&, auto&, auto& p) { p.setActive(true); }},
        {"object destroyed", [](auto& o, auto&, auto&) { o.scene().destroy(o); }, nullptr},
        {"parent destroyed", [](auto&, auto&, auto& p) { p.scene().destroy(p); }, nullptr},
        {"volume destroyed", [](auto& o, auto& v, auto&) { o.scene().destroy(v); }, nullptr},
    };
    for (const Case& c : cases) {
        Scene s;
        PhysicsWorld& world = s.system<PhysicsWorld>();
        SceneObject& rider = s.createObject("Rider");
        // A child of the rider, so that deactivating or destroying the parent can be seen to end
        // the horse's overlap as well.
        SceneObject& horse = s.createObject("Horse", &rider);
        BoxVolume& volume = horse.addComponent<BoxVolume>();
        volume.isTrigger = true;
        Recorder& horseLog = horse.addComponent<Recorder>();
        SceneObject& barn = s.createObject("Barn");
        barn.addComponent<SphereVolume>().radius = 2.0f;
        Recorder& barnLog = barn.addComponent<Recorder>();

        world.step();
        ASSERT_EQ(barnLog.take(), (Counts{1, 1, 0})) << c.name;
        // Drops the horse's first enter and stay, so that the later check sees only what came
        // after the end.
        horseLog.take();

        c.end(horse, volume, rider);
        // The first step runs while a destroyed object is still waiting for the end of the frame,
        // the other two after it has gone. Neither stage may bring an exit.
        for (int i = 0; i < 3; ++i) {
            world.step();
            s.endOfFrame();  // destroyed ones really go
        }
        EXPECT_EQ(barnLog.take(), (Counts{0, 0, 0})) << c.name;
        EXPECT_EQ(world.overlapCount(), 0u) << c.name;
        // Has to come before horseLog is read again: when the horse or its parent was destroyed,
        // the recorder went with it and the reference no longer points to anything.
        if (!c.resume) continue;
        EXPECT_EQ(horseLog.take(), (Counts{0, 0, 0})) << c.name;
        c.resume(horse, volume, rider);
        world.step();
        EXPECT_EQ(barnLog.take(), (Counts{1, 1, 0})) << c.name << ", back on";
        EXPECT_EQ(horseLog.take(), (Counts{1, 1, 0})) << c.name << ", back on";
    }
}

// No step runs between the two switches, so no step ever sees the volume off. The overlap must end
// all the same: the next step gives a new enter, and no exit for the old one.
TEST_F(Triggers, SwitchedOffAndOnBetweenTwoStepsIsANewOverlap) {
    SceneObject& a = object("A", glm::vec3(0.0f));
    BoxVolume& volume = box(a, true);
    SceneObject& b = object("B", glm::vec3(0.2f, 0, 0));
    sphere(b, false);
    Recorder& log = recorder(b);
    physics.step();
    EXPECT_EQ(log.take(), (Counts{1, 1, 0}));
    volume.setEnabled(false);
    volume.setEnabled(true);
    physics.step();
    EXPECT_EQ(log.take(), (Counts{1, 1, 0}));
}

TEST_F(Triggers, AReceiverSwitchedOffMissesCallbacksButTheOverlapGoesOn) {
    SceneObject& a = object("A", glm::vec3(0.0f));
    box(a, true);
    SceneObject& b = object("B", glm::vec3(0.2f, 0, 0));
    sphere(b, false);
    Recorder& log = recorder(b);
    physics.step();
    log.take();
    // Switches off only the listening component. Both volumes stay on, so the pair lives on
    // without it.
    log.setEnabled(false);
    physics.step();
    EXPECT_EQ(log.take(), (Counts{0, 0, 0}));
    log.setEnabled(true);
    physics.step();
    EXPECT_EQ(log.take(), (Counts{0, 1, 0}));  // no second enter: the volumes never parted
}

TEST_F(Triggers, WhichPairsReport) {
    // Failure messages print these as numbers: 0 for a trigger, 1 for a solid, 2 for a mover.
    enum Kind { Trigger, Solid, Mover };
    struct Case {
        Kind first, second;
        bool reports;
    };
    // A pair reports when at least one side is a trigger. Mixed pairs are listed both ways round
    // because the order of creation must not matter.
    const Case cases[] = {
        {Trigger, Trigger, true}, {Trigger, Solid, true}, {Solid, Trigger, true}, {Solid, Solid, false},
        {Mover, Trigger, true},   {Trigger, Mover, true}, {Mover, Solid, false},  {Mover, Mover, false},
    };
    for (const Case& c : cases) {
        Scene s;
        PhysicsWorld& world = s.system<PhysicsWorld>();
        Recorder* logs[2];
        int i = 0;
        for (Kind kind : {c.first, c.second}) {
            SceneObject& o = s.createObject(i == 0 ? "First" : "Second");
            o.transform().setPosition(glm::vec3(0.3f * i, 0, 0));
            if (kind == Mover) {
                o.addComponent<CapsuleMover>();
            } else {
                o.addComponent<SphereVolume>().isTrigger = kind == Trigger;
            }
            logs[i++] = &o.addComponent<Recorder>();
        }
        world.step();
        world.step();
        // Two steps give one enter and two stays. Pairs with no trigger must also be missing from
        // overlapCount(), not just keep quiet.
        const Counts expected = c.reports ? Counts{1, 2, 0} : Counts{0, 0, 0};
        EXPECT_EQ(logs[0]->counts, expected) << c.first << "-" << c.second;
        EXPECT_EQ(logs[1]->counts, expected) << c.first << "-" << c.second;
        EXPECT_EQ(world.overlapCount(), c.reports ? 1u : 0u) << c.first << "-" << c.second;
    }
}

// The gate's faces are at -0.5 and 0.5. The post reaches in to x = 0.3 and the zone to x = -0.3,
// while those two are 1.2 apart with radii adding up to 0.6, so every callback here comes from a
// pair with the gate.
TEST_F(Triggers, ATriggerThatTurnsSolidExitsFromSolidsAndStaysWithTriggers) {
    SceneObject& gate = object("Gate", glm::vec3(0.0f));
    BoxVolume& volume = box(gate, true);
    SceneObject& post = object("Post", glm::vec3(0.6f, 0, 0));
    sphere(post, false, 0.3f);
    Recorder& postLog = recorder(post);
    SceneObject& zone = object("Zone", glm::vec3(-0.6f, 0, 0));
    sphere(zone, true, 0.3f);
    Recorder& zoneLog = recorder(zone);
    physics.step();
    EXPECT_EQ(postLog.take(), (Counts{1, 1, 0}));
    EXPECT_EQ(zoneLog.take(), (Counts{1, 1, 0}));

    // Nothing moves; only the kind of volume changes. Unlike a volume that is switched off, this
    // gives the post a real exit, since both sides are still running.
    volume.isTrigger = false;
    physics.step();
    EXPECT_EQ(postLog.take(), (Counts{0, 0, 1}));  // solid with solid: the overlap is over
    EXPECT_EQ(zoneLog.take(), (Counts{0, 1, 0}));  // the zone is still a trigger: nothing changed
    physics.step();
    EXPECT_EQ(postLog.take(), (Counts{0, 0, 0}));
    EXPECT_EQ(zoneLog.take(), (Counts{0, 1, 0}));

    // The post gets a new enter because its overlap had ended. The zone's never did, so it only
    // goes on with stays.
    volume.isTrigger = true;
    physics.step();
    EXPECT_EQ(postLog.take(), (Counts{1, 1, 0}));
    EXPECT_EQ(zoneLog.take(), (Counts{0, 1, 0}));
}

TEST_F(Triggers, AnOverlapAtRestEndsWithAnyChangeOfEitherSide) {
    // A pair that has not moved keeps its last answer; every way a side can change must still count.
    struct Case {
        const char* what;
        std::function<void(SceneObject& holder, BoxVolume& rail, SceneObject& ball, SphereVolume& bell)> change;
    };
    // Each change must part the rail's end at x = 2 from the bell's edge at x = 1.8. Shortened to
    // 3, the rail ends at 1.5; with its centre at -1 it ends at 1; turned by 90 degrees it reaches
    // only 0.5 along x; scaled by half it ends at 1.
    const Case cases[] = {
        {"rail shortened", [](SceneObject&, BoxVolume& rail, SceneObject&, SphereVolume&) { rail.size.x = 3.0f; }},
        {"rail centre moved", [](SceneObject&, BoxVolume& rail, SceneObject&, SphereVolume&) { rail.center.x = -1.0f; }},
        {"rail turned", [](SceneObject&, BoxVolume& rail, SceneObject&, SphereVolume&) {
             rail.transform().setLocalEulerAngles({0, 90, 0});
         }},
        {"rail scaled", [](SceneObject&, BoxVolume& rail, SceneObject&, SphereVolume&) {
             rail.transform().setLocalScale({0.5f, 1, 1});
         }},
        {"rail's holder moved", [](SceneObject& holder, BoxVolume&, SceneObject&, SphereVolume&) {
             holder.transform().setLocalPosition({-2, 0, 0});
         }},
        {"rail's holder scaled", [](SceneObject& holder, BoxVolume&, SceneObject&, SphereVolume&) {
             holder.transform().setLocalScale({0.5f, 0.5f, 0.5f});
         }},
        {"rail taken off its holder", [](SceneObject& holder, BoxVolume& rail, SceneObject&, SphereVolume&) {
             holder.transform().setLocalPosition({-2, 0, 0});  // while it is on it: the rail goes along
             rail.object().setParent(nullptr, false);           // then the local values count in the world
             // Needed for the pair to part: off its holder with a local position of 0, the rail
             // would be back at the world origin, ending at x = 2 and still in the bell.
             rail.transform().setLocalPosition({-2, 0, 0});
         }},
        {"bell made smaller", [](SceneObject&, BoxVolume&, SceneObject&, SphereVolume& bell) { bell.radius = 0.1f; }},
        {"ball moved", [](SceneObject&, BoxVolume&, SceneObject& ball, SphereVolume&) {
             // The bell now reaches exactly to x = 2, where the rail ends. The exit expected for
             // this case means that merely touching does not count as an overlap.
             ball.transform().setPosition({2.5f, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        Scene s;
        PhysicsWorld& world = s.system<PhysicsWorld>();
        SceneObject& holder = s.createObject("Holder");
        SceneObject& railObject = s.createObject("Rail", &holder);
        BoxVolume& rail = railObject.addComponent<BoxVolume>();
        rail.isTrigger = true;
        rail.size = {4, 1, 1};  // ends at x = 2
        SceneObject& ball = s.createObject("Ball");
        ball.transform().setPosition({2.3f, 0, 0});
        SphereVolume& bell = ball.addComponent<SphereVolume>();
        bell.radius = 0.5f;  // reaches in to x = 1.8
        Recorder& log = ball.addComponent<Recorder>();
        // Four steps without movement give one enter and four stays, so the pair is at rest before
        // the change is made.
        for (int i = 0; i < 4; ++i) world.step();
        ASSERT_EQ(log.take(), (Counts{1, 4, 0})) << c.what;
        c.change(holder, rail, ball, bell);
        world.step();
        EXPECT_EQ(log.take(), (Counts{0, 0, 1})) << c.what;
        world.step();
        EXPECT_EQ(log.take(), (Counts{0, 0, 0})) << c.what << ": apart, and staying apart";
    }
}

// Components without trigger callbacks of their own sit beside some with one kind only and some that
// inherit all three: each hears what it has, every time.
class Quiet : public Component {};
// Overrides a single callback, so the stays and exits of the same overlap must pass it by without
// disturbing its neighbours.
class EntersOnly : public Quiet {
public:
    int enters = 0;

protected:
    void onTriggerEnter(Volume&) override { ++enters; }
};
class PlainRecorder : public Recorder {};  // its callbacks are all inherited

// The zone's listeners sit between two components that have no callbacks, so delivery has to skip
// some and still reach the others, in every round.
TEST_F(Triggers, EveryComponentWithItsOwnCallbackHearsItBesideThoseWithout) {
    SceneObject& zone = object("Zone", glm::vec3(0.0f));
    box(zone, true);
    zone.addComponent<Quiet>();
    EntersOnly& entersOnly = zone.addComponent<EntersOnly>();
    PlainRecorder& log = zone.addComponent<PlainRecorder>();
    zone.addComponent<Quiet>();
    SceneObject& crate = object("Crate", glm::vec3(5, 0, 0));
    box(crate, false);
    crate.addComponent<Quiet>();
    Recorder& crateLog = recorder(crate);
    // Each round has three steps inside and one outside: one enter, three stays and one exit.
    // Three rounds make {3, 9, 3}.
    for (int round = 0; round < 3; ++round) {
        crate.transform().setPosition(glm::vec3(0.5f, 0, 0));
        for (int i = 0; i < 3; ++i) physics.step();
        crate.transform().setPosition(glm::vec3(5, 0, 0));
        physics.step();
    }
    EXPECT_EQ(entersOnly.enters, 3);
    EXPECT_EQ(log.counts, (Counts{3, 9, 3}));
    EXPECT_EQ(crateLog.counts, (Counts{3, 9, 3}));
}

// The cow has two triggers and a solid in the same place, which would pair if they belonged to
// different objects.
TEST_F(Triggers, VolumesOfOneObjectNeverPair) {
    SceneObject& cow = object("Cow", glm::vec3(0.0f));
    box(cow, true);
    sphere(cow, true);
    sphere(cow, false);
    Recorder& log = recorder(cow);
    physics.step();
    EXPECT_EQ(log.counts, (Counts{0, 0, 0}));
    EXPECT_EQ(physics.overlapCount(), 0u);
    // A child object is another object: it does pair with its parent.
    SceneObject& calf = object("Calf", glm::vec3(0.0f), &cow);
    // A solid, so it pairs with the cow's two triggers but not with her solid sphere: two enters
    // and two stays in one step.
    sphere(calf, false, 0.3f);
    physics.step();
    EXPECT_EQ(log.counts, (Counts{2, 2, 0}));  // both triggers of the cow
}

// Within a pair the object created first hears first, and pairs follow the same order. All enters
// of a step come before its first stay, rather than each pair being finished in turn.
TEST_F(Triggers, CallbacksComeInAFixedOrder) {
    std::vector<std::string> journal;
    SceneObject& zone = object("Zone", glm::vec3(0.0f));
    sphere(zone, true, 2.0f);
    recorder(zone, &journal);
    SceneObject& a = object("A", glm::vec3(0.0f));
    box(a, false);
    recorder(a, &journal);
    SceneObject& b = object("B", glm::vec3(1.2f, 0, 0));
    box(b, false);
    recorder(b, &journal);
    SceneObject& c = object("C", glm::vec3(30, 0, 0));
    box(c, true);
    recorder(c, &journal);

    physics.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Zone<A", "enter A<Zone", "enter Zone<B", "enter B<Zone",
                                                 "stay Zone<A", "stay A<Zone", "stay Zone<B", "stay B<Zone"}));
    // In one step A leaves and C arrives: exits first, then enters, then stays, each by creation order.
    journal.clear();
    // Both moves happen before one step, so that step has an exit, an enter and a lasting overlap
    // to put in order. C, a trigger, ends at x = 0.5 and B starts at x = 0.7, so those two do not
    // add a pair of their own.
    a.transform().setPosition(glm::vec3(-30, 0, 0));
    c.transform().setPosition(glm::vec3(0.0f));
    physics.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit Zone<A", "exit A<Zone", "enter Zone<C", "enter C<Zone",
                                                 "stay Zone<B", "stay B<Zone", "stay Zone<C", "stay C<Zone"}));
}

TEST_F(Triggers, CallbacksThatDestroyOrSwitchOffMidDelivery) {
    // Zone (trigger) holds A and B (solids); in pair order Zone–A comes before Zone–B.
    struct Case {
        const char* name;
        // Installs a reaction on one of the recorders; it fires later, from inside the step.
        std::function<void(Recorder& zoneFirst, Recorder& a, SceneObject& aObject, SceneObject& bObject,
                           Volume& zoneVolume)>
            arm;
        // zoneSecond is the zone's other recorder, which hears each callback after zoneFirst and
        // so shows whether delivery goes on once zoneFirst has reacted.
        Counts zoneSecond, a, b;  // what each gets in that step
    };
    const Case cases[] = {
        {"zone destroys A on entering",
         [](Recorder& zoneFirst, Recorder&, SceneObject& ao, SceneObject&, Volume&) {
             // A is destroyed during the very first callback, so neither zoneSecond nor A hears of
             // that pair. Zone–B is untouched and gives zoneSecond its one enter and one stay.
             zoneFirst.react = [&ao](const std::string& kind, Volume& other) {
                 if (kind == "enter" && &other.object() == &ao) ao.scene().destroy(ao);
             };
         },
         {1, 1, 0}, {0, 0, 0}, {1, 1, 0}},  // the zone's second component never hears of A
        {"zone destroys B on entering A",
         [](Recorder& zoneFirst, Recorder&, SceneObject& ao, SceneObject& bo, Volume&) {
             // B goes before its own pair has its turn, so Zone–B never reports, while Zone–A
             // carries on to its stay.
             zoneFirst.react = [&ao, &bo](const std::string& kind, Volume& other) {
                 if (kind == "enter" && &other.object() == &ao) bo.scene().destroy(bo);
             };
         },
         {1, 1, 0}, {1, 1, 0}, {0, 0, 0}},  // B hears nothing
        {"A destroys itself on entering",
         [](Recorder&, Recorder& a, SceneObject& ao, SceneObject&, Volume&) {
             // A hears its enter after both of the zone's recorders have heard theirs. So
             // zoneSecond counts two enters, A and B, but a stay only for B.
             a.react = [&ao](const std::string& kind, Volume&) {
                 if (kind == "enter") ao.scene().destroy(ao);
             };
         },
         {2, 1, 0}, {1, 0, 0}, {1, 1, 0}},  // the zone heard A enter first; no stay after
        {"A switches the zone off on entering",
         [](Recorder&, Recorder& a, SceneObject&, SceneObject&, Volume& zone) {
             // By now the zone has heard A enter. Switching it off ends both of its pairs: B is
             // never announced and the stays are dropped.
             a.react = [&zone](const std::string& kind, Volume&) {
                 if (kind == "enter") zone.setEnabled(false);
             };
         },
         {1, 0, 0}, {1, 0, 0}, {0, 0, 0}},  // nothing after the enter of Zone–A
    };
    for (const Case& c : cases) {
        Scene s;
        PhysicsWorld& world = s.system<PhysicsWorld>();
        SceneObject& zone = s.createObject("Zone");
        SphereVolume& zoneVolume = zone.addComponent<SphereVolume>();
        zoneVolume.isTrigger = true;
        zoneVolume.radius = 3.0f;
        Recorder& zoneFirst = zone.addComponent<Recorder>();
        Recorder& zoneSecond = zone.addComponent<Recorder>();
        SceneObject& ao = s.createObject("A");
        ao.addComponent<BoxVolume>();
        Recorder& a = ao.addComponent<Recorder>();
        SceneObject& bo = s.createObject("B");
        bo.transform().setPosition(glm::vec3(1.5f, 0, 0));
        bo.addComponent<BoxVolume>();
        Recorder& b = bo.addComponent<Recorder>();
        // Has to come before the step, since the reactions answer the enters of the first one.
        c.arm(zoneFirst, a, ao, bo, zoneVolume);

        world.step();
        EXPECT_EQ(zoneSecond.counts, c.zoneSecond) << c.name;
        EXPECT_EQ(a.counts, c.a) << c.name;
        EXPECT_EQ(b.counts, c.b) << c.name;
        // Whatever went, went silently; what is left goes on.
        const Counts zoneBefore = zoneSecond.counts;
        // Taken while both objects still exist. After the end of the frame these refs tell whether
        // each one is left, and ao and bo themselves must not be used if it is not.
        const ObjectRef aRef = ao.ref();
        const ObjectRef bRef = bo.ref();
        s.endOfFrame();
        world.step();
        const bool zoneOn = zoneVolume.enabled();
        const int survivors = (aRef ? 1 : 0) + (bRef ? 1 : 0);
        EXPECT_EQ(zoneSecond.counts.exits, 0) << c.name;
        // One more step gives one stay for each object left in the zone: one after A or B was
        // destroyed, none when the zone is off, even though both are still there.
        EXPECT_EQ(zoneSecond.counts.stays - zoneBefore.stays, zoneOn ? survivors : 0) << c.name;
    }
}

// Journals its own onPhysicsStep beside the trigger callbacks.
class StepProbe : public Recorder {
protected:
    // Writes through journal without a null check, so the journal has to be set before the first
    // step hook runs.
    void onPhysicsStep() override { journal->push_back("physicsStep"); }
};

TEST_F(Triggers, CallbacksComeBeforeTheStepHooksOfTheSameStep) {
    std::vector<std::string> journal;
    SceneObject& zone = object("Zone", glm::vec3(0.0f));
    sphere(zone, true);
    SceneObject& calf = object("Calf", glm::vec3(10, 0, 0));
    sphere(calf, false);
    calf.addComponent<StepProbe>().journal = &journal;
    // A frame of 1/50 s holds one physics step.
    scene.frame(1.0f / 50.0f);  // starts the probe; nothing overlaps yet
    // Drops whatever the starting frame wrote, so that the check sees a single step.
    journal.clear();
    calf.transform().setPosition(glm::vec3(0.5f, 0, 0));
    scene.frame(1.0f / 50.0f);
    // The zone has no recorder, so only the calf's side of the pair shows up.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter Calf<Zone", "stay Calf<Zone", "physicsStep"}));
}

// Counts its ticks; on its first one it adds the scene's first volume, which makes the physics world.
class FirstVolumeMaker : public Component {
public:
    int ticks = 0;

protected:
    void onTick(float) override {
        // The old value of ticks is compared, so only the first tick adds the volume, in the
        // middle of a running frame, and each tick is still counted.
        if (ticks++ == 0) scene().createObject("Late").addComponent<SphereVolume>();
    }
};

TEST(PhysicsWorldMadeMidFrame, JoinsTheFrameWithoutRepeatingOrSkippingAnything) {
    Scene s;  // no volume yet, so no physics world
    SceneObject& maker = s.createObject("Maker");
    FirstVolumeMaker& m = maker.addComponent<FirstVolumeMaker>();
    s.frame(1.0f / 50.0f);
    ASSERT_NE(s.findSystem<PhysicsWorld>(), nullptr);
    // Still one: a physics world that appears during the frame must not make the frame's tick run
    // again.
    EXPECT_EQ(m.ticks, 1);
    // From the next frame on it steps, and finds overlaps, before the scene's own per-step hook.
    SceneObject& calf = s.createObject("Calf");
    // Neither the calf nor Late is moved after its creation, so the two volumes overlap as soon as
    // the world steps.
    SphereVolume& v = calf.addComponent<SphereVolume>();
    v.isTrigger = true;
    Recorder& log = calf.addComponent<Recorder>();
    s.frame(1.0f / 50.0f);
    EXPECT_EQ(m.ticks, 2);
    // Exactly one step in this frame: a repeated one would give a second stay, a skipped one
    // nothing at all.
    EXPECT_EQ(log.counts, (Counts{1, 1, 0}));
}

}  // namespace
