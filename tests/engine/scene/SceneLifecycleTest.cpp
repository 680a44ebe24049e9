#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

// Writes every lifecycle call it gets into the journal, tagged with its label.
class Probe : public Component {
public:
    std::string label = "probe";
    std::string peerName;     // looked up in onCreate
    bool sawPeer = false;
    int ticks = 0;
    int steps = 0;

protected:
    void onCreate() override {
        journal.push_back(label + ".create");
        if (!peerName.empty()) sawPeer = scene().find(peerName) && scene().find(peerName)->getComponent<Probe>();
    }
    void onEnable() override { journal.push_back(label + ".enable"); }
    void onStart() override { journal.push_back(label + ".start"); }
    void onTick(float) override {
        ++ticks;
        journal.push_back(label + ".tick");
    }
    void onPhysicsStep() override { ++steps; }
    void onDisable() override { journal.push_back(label + ".disable"); }
    void onDestroy() override { journal.push_back(label + ".destroy"); }
};

Probe& addProbe(SceneObject& o, std::string label) {
    Probe& p = o.addComponent<Probe>();
    p.label = std::move(label);
    return p;
}

class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Scene scene;
};

TEST_F(SceneLifecycle, ObjectsMadeTogetherAreAllCreatedBeforeAnyIsEnabled) {
    scene.beginBatch();
    SceneObject& a = scene.createObject("A");
    SceneObject& b = scene.createObject("B");
    Probe& pa = a.addComponent<Probe>();
    pa.label = "a";
    pa.peerName = "B";
    Probe& pb = b.addComponent<Probe>();
    pb.label = "b";
    pb.peerName = "A";
    EXPECT_TRUE(journal.empty()) << "nothing runs before the batch closes";
    scene.endBatch();

    EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable"}));
    EXPECT_TRUE(pa.sawPeer);
    EXPECT_TRUE(pb.sawPeer);

    scene.frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "b.create", "a.enable", "b.enable", "a.start",
                                                 "b.start", "a.tick", "b.tick"}));
}

TEST_F(SceneLifecycle, DisableAndDeactivateStopTicksAndPairEnableWithDisable) {
    SceneObject& parent = scene.createObject("Parent");
    SceneObject& child = scene.createObject("Child", &parent);
    Probe& p = addProbe(parent, "p");
    Probe& c = addProbe(child, "c");
    scene.frame(0.1f);
    journal.clear();

    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"p.disable", "c.disable"}));
    scene.frame(0.1f);
    EXPECT_EQ(p.ticks, 1);
    EXPECT_EQ(c.ticks, 1);

    journal.clear();
    child.setActive(false);  // under an inactive parent: nothing changes in the hierarchy
    parent.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enable"}));
    child.setActive(true);
    c.setEnabled(false);
    c.setEnabled(false);  // a second switch-off is no change
    EXPECT_EQ(journal, (std::vector<std::string>{"p.enable", "c.enable", "c.disable"}));
    scene.frame(0.1f);
    EXPECT_EQ(p.ticks, 2);
    EXPECT_EQ(c.ticks, 1);
}

TEST_F(SceneLifecycle, StartWaitsUntilTheComponentFirstRuns) {
    SceneObject& o = scene.createObject("O");
    o.setActive(false);
    Probe& p = addProbe(o, "p");  // created at once, under its default label
    scene.frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe.create"}));
    o.setActive(true);
    scene.frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"probe.create", "p.enable", "p.start", "p.tick"}));
    EXPECT_EQ(p.ticks, 1);
}

// Switches others on, off or away from its onStart.
class Starter : public Component {
public:
    std::vector<Component*> enable, disable, destroy;

protected:
    void onStart() override {
        journal.push_back("starter.start");
        for (Component* c : enable) c->setEnabled(true);
        for (Component* c : disable) c->setEnabled(false);
        for (Component* c : destroy) scene().destroy(*c);
    }
};

TEST_F(SceneLifecycle, AStartThatSwitchesOthersOnStartsThoseMadeAfterItInTheSameFrame) {
    SceneObject& o = scene.createObject("O");
    Probe& before = addProbe(o, "before");  // made before the starter
    before.setEnabled(false);
    Starter& starter = o.addComponent<Starter>();
    Probe& after = addProbe(o, "after");
    after.setEnabled(false);
    Probe& offAgain = addProbe(o, "offAgain");  // running, but the starter switches it off before its turn
    Probe& gone = addProbe(o, "gone");
    starter.enable = {&before, &after};
    starter.disable = {&offAgain};
    starter.destroy = {&gone};
    journal.clear();
    scene.frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"starter.start", "before.enable", "after.enable", "offAgain.disable",
                                                 "after.start", "after.tick", "gone.disable", "gone.destroy"}));
    journal.clear();
    scene.frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"before.start", "before.tick", "after.tick"}))
        << "the one made before the starter had had its look this frame already";
    journal.clear();
    offAgain.setEnabled(true);
    scene.frame(0.1f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"offAgain.enable", "offAgain.start", "before.tick", "after.tick", "offAgain.tick"}));
    EXPECT_EQ(offAgain.ticks, 1);
}

TEST_F(SceneLifecycle, PhysicsStepsFollowTheFixedStep) {
    Probe& p = addProbe(scene.createObject("O"), "p");
    for (int i = 0; i < 60; ++i) scene.frame(1.0f / 60.0f);
    EXPECT_EQ(p.steps, 50) << "one second at 50 steps per second";
    EXPECT_EQ(p.ticks, 60);
}

// Only the frame work, through a class that has none: the scene stops calling the empty hooks, never
// those of a class below that has its own.
class Quiet : public Component {};
class QuietThenBusy : public Quiet {
public:
    int ticks = 0;
    int steps = 0;

protected:
    void onTick(float) override { ++ticks; }
    void onPhysicsStep() override { ++steps; }
};
class BusyThenQuiet : public QuietThenBusy {};

TEST_F(SceneLifecycle, EveryClassWithItsOwnTickOrStepGetsItWhateverElseIsAround) {
    SceneObject& o = scene.createObject("O");
    o.addComponent<Quiet>();
    QuietThenBusy& busy = o.addComponent<QuietThenBusy>();
    o.addComponent<Quiet>();
    BusyThenQuiet& inherited = o.addComponent<BusyThenQuiet>();
    Probe& p = addProbe(o, "p");
    for (int i = 0; i < 60; ++i) scene.frame(1.0f / 60.0f);
    for (int ticks : {busy.ticks, inherited.ticks, p.ticks}) EXPECT_EQ(ticks, 60);
    for (int steps : {busy.steps, inherited.steps, p.steps}) EXPECT_EQ(steps, 50);

    // Switched off and on, added later, on a second object: the same.
    busy.setEnabled(false);
    scene.frame(1.0f / 60.0f);
    busy.setEnabled(true);
    QuietThenBusy& late = scene.createObject("Late").addComponent<QuietThenBusy>();
    for (int i = 0; i < 60; ++i) scene.frame(1.0f / 60.0f);
    EXPECT_EQ(busy.ticks, 120);
    EXPECT_EQ(late.ticks, 60);
    EXPECT_EQ(inherited.ticks, 121);
}

// Ticks and steps go in creation order among the components that run, whatever was switched off and
// on since: one switched on again by an earlier one in the same pass is called where it stands, one
// whose place the pass has passed waits for the next pass, and one made during the pass too.
class Hook : public Component {
public:
    std::string label;
    std::function<void()> onTicked;  // run after the tick is written down
    std::vector<std::string>* steps = nullptr;

protected:
    void onTick(float) override {
        journal.push_back(label);
        if (onTicked) onTicked();
    }
    void onPhysicsStep() override {
        if (steps) steps->push_back(label);
    }
};

TEST_F(SceneLifecycle, TicksKeepCreationOrderAcrossSwitchingOffAndOn) {
    std::vector<std::string> steps;
    std::vector<Hook*> hooks;
    for (const char* label : {"a", "b", "c", "d"}) {
        Hook& h = scene.createObject(label).addComponent<Hook>();
        h.label = label;
        h.steps = &steps;
        hooks.push_back(&h);
    }
    Hook& a = *hooks[0];
    Hook& b = *hooks[1];
    Hook& c = *hooks[2];
    Hook& d = *hooks[3];
    auto frame = [&] {
        journal.clear();
        scene.frame(1.0f / 60.0f);
        return journal;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(frame(), (List{"a", "b", "c", "d"}));

    c.setEnabled(false);
    a.object().setActive(false);
    EXPECT_EQ(frame(), (List{"b", "d"}));
    EXPECT_EQ(frame(), (List{"b", "d"})) << "and not in the next pass either";

    // b brings c back for this pass; c brings a back, whose place has gone by; d makes e.
    b.onTicked = [&] { c.setEnabled(true); };
    c.onTicked = [&] { a.object().setActive(true); };
    Hook* e = nullptr;
    d.onTicked = [&] {
        e = &scene.createObject("e").addComponent<Hook>();
        e->label = "e";
    };
    EXPECT_EQ(frame(), (List{"b", "c", "d"}));
    b.onTicked = c.onTicked = d.onTicked = nullptr;
    EXPECT_EQ(frame(), (List{"a", "b", "c", "d", "e"}));

    // Switched off and on again within a pass, by one before it: it keeps its place.
    a.onTicked = [&] {
        d.setEnabled(false);
        d.setEnabled(true);
    };
    EXPECT_EQ(frame(), (List{"a", "b", "c", "d", "e"}));

    // The physics step's pass follows the same rule.
    a.onTicked = nullptr;
    e->steps = &steps;
    b.object().setActive(false);
    steps.clear();
    scene.physicsStep();
    EXPECT_EQ(steps, (List{"a", "c", "d", "e"}));
    b.object().setActive(true);
    steps.clear();
    scene.physicsStep();
    EXPECT_EQ(steps, (List{"a", "b", "c", "d", "e"}));
}

TEST_F(SceneLifecycle, DestroyEmptiesHandlesAtOnceAndCallsBackAtTheEndOfTheFrame) {
    SceneObject& o = scene.createObject("O");
    SceneObject& child = scene.createObject("Child", &o);
    Probe& p = addProbe(o, "p");
    addProbe(child, "c");
    ObjectRef ref = o.ref();
    ObjectRef childRef = child.ref();
    Ref<Probe> probeRef = &p;
    scene.frame(0.1f);
    journal.clear();

    scene.destroy(o);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(journal.empty()) << "destroy callbacks wait for the end of the frame";
    EXPECT_EQ(scene.find("O"), nullptr);

    scene.endOfFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
    EXPECT_EQ(scene.objectCount(), 0u);

    // A new object may reuse the slot; the old handle still reads empty.
    SceneObject& again = scene.createObject("Again");
    EXPECT_FALSE(ref);
    EXPECT_EQ(again.ref().get(), &again);
}

TEST_F(SceneLifecycle, DelayedDestroyHappensAtTheEndOfTheFirstFrameAfterTheDelay) {
    SceneObject& o = scene.createObject("O");
    addProbe(o, "p");
    ObjectRef ref = o.ref();
    scene.destroy(o, 0.25f);
    int frames = 0;
    while (ref && frames < 10) {
        scene.frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(journal.back(), "p.destroy");
}

TEST_F(SceneLifecycle, DestroyingOneComponentKeepsItsObject) {
    SceneObject& o = scene.createObject("O");
    Probe& a = addProbe(o, "a");
    addProbe(o, "b");
    scene.frame(0.1f);
    journal.clear();
    scene.destroy(a);
    scene.frame(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.tick", "a.disable", "a.destroy"}));
    ASSERT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.getComponent<Probe>()->label, "b");
}

TEST_F(SceneLifecycle, KeptObjectsSurviveALevelUnload) {
    SceneObject& ui = scene.createObject("Interface");
    SceneObject& level = scene.createObject("Level");
    SceneObject& keptChild = scene.createObject("Boot", &level);
    scene.keepAcrossLoads(ui);
    scene.keepAcrossLoads(keptChild);  // a child is taken to the root first
    ObjectRef uiRef = ui.ref(), levelRef = level.ref(), bootRef = keptChild.ref();
    scene.unloadLevelObjects();
    EXPECT_TRUE(uiRef);
    EXPECT_TRUE(bootRef);
    EXPECT_FALSE(levelRef);
    EXPECT_EQ(bootRef->transform().parent(), nullptr);
    EXPECT_EQ(scene.roots().size(), 2u);
}

TEST_F(SceneLifecycle, FindsByTagAndTypeSeeOnlyActiveObjectsInTreeOrder) {
    SceneObject& a = scene.createObject("A");
    SceneObject& b = scene.createObject("B", &a);
    SceneObject& c = scene.createObject("C");
    a.setTag("spawnPos");
    b.setTag("spawnPos");
    c.setTag("spawnPos");
    addProbe(b, "b");
    addProbe(c, "c");
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), (std::vector<SceneObject*>{&a, &b, &c}));
    EXPECT_EQ(scene.findWithTag("spawnpos"), nullptr) << "tags are case-sensitive";
    a.setActive(false);
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), (std::vector<SceneObject*>{&c}));
    EXPECT_EQ(scene.findComponent<Probe>()->label, "c");
    EXPECT_EQ(scene.findComponents<Probe>(true).size(), 2u);
    EXPECT_EQ(scene.find("A/B"), &b);
    EXPECT_EQ(scene.find("A/Missing"), nullptr);
}

// Looks by tag answer in tree order however the objects were made, moved, retagged or destroyed.
TEST_F(SceneLifecycle, TagLooksFollowTheTreeThroughMovesRetagsAndDestroys) {
    SceneObject& r1 = scene.createObject("R1");
    SceneObject& r2 = scene.createObject("R2");
    SceneObject& y = scene.createObject("Y", &r1);
    SceneObject& z = scene.createObject("Z", &y);
    SceneObject& x = scene.createObject("X", &r1);
    for (SceneObject* o : {&z, &r2, &x, &y}) o->setTag("spawnPos");
    using Objects = std::vector<SceneObject*>;
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), (Objects{&y, &z, &x, &r2}));

    y.setParent(&r2, true);  // Y and Z go to the end of R2's children
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), (Objects{&x, &r2, &y, &z}));
    EXPECT_EQ(scene.findWithTag("spawnPos"), &x);

    x.setTag("exit");
    y.setTag("Untagged");
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), (Objects{&r2, &z}));
    EXPECT_EQ(scene.findWithTag("exit"), &x);
    EXPECT_EQ(scene.findAllWithTag("Untagged"), (Objects{&r1, &y}));

    scene.destroy(r2);
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), Objects{}) << "gone with its parent at once";
    scene.frame(0.1f);
    EXPECT_EQ(scene.findAllWithTag("spawnPos"), Objects{});
    SceneObject& late = scene.createObject("Late", &r1);
    late.setTag("exit");
    EXPECT_EQ(scene.findAllWithTag("exit"), (Objects{&x, &late}));
}

TEST_F(SceneLifecycle, ObjectsBuiltAndDestroyedDuringCallbacksAreSafe) {
    // A component that, when ticked, destroys its neighbour and builds a new object that ticks from the next frame.
    struct Spawner : Component {
        ObjectRef victim;
        int built = 0;
        void onTick(float) override {
            if (SceneObject* v = victim.get()) scene().destroy(*v);
            if (built++ < 1) {
                Probe& p = scene().createObject("Fresh").addComponent<Probe>();
                p.label = "fresh";
            }
        }
    };
    SceneObject& victim = scene.createObject("Victim");
    addProbe(victim, "victim");
    Spawner& s = scene.createObject("Spawner").addComponent<Spawner>();
    s.victim = victim.ref();
    scene.frame(0.1f);
    scene.frame(0.1f);
    EXPECT_NE(scene.find("Fresh"), nullptr);
    EXPECT_EQ(scene.find("Victim"), nullptr);
    EXPECT_EQ(scene.findComponent<Probe>()->ticks, 1);
}

}  // namespace
