/*
 * Drives animation state machines one frame at a time and checks their state, parameters, clocks
 * and the callbacks they run. Graphs are JSON text; a machine built from one first enters its
 * entry state on a frame of its own, so tests step past that frame before they look at
 * transitions. Callbacks write "<object>:<state>.<callback>.<call>" lines into the shared journal,
 * which is cleared between phases so that a comparison covers just the frames since the last
 * clear. Frames are 0.25 s long, and the expected frame numbers and times depend on that step. The
 * later tests cover switching a machine off and destroying it, also from inside its own callbacks.
 */
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/anim/AnimationSystem.h"

namespace anim_test {
namespace {

using Journal = std::vector<std::string>;

// A customer: walks while "isWalking", waves once per "wave" trigger, and only from Idle.
constexpr const char* kCustomer = R"({
  // comments are allowed in graph files
  "parameters": [
    {"name": "isWalking", "type": "bool"},
    {"name": "wave", "type": "trigger"}
  ],
  "states": [
    {"name": "Idle", "pose": "idle", "loop": true, "callbacks": ["First"]},
    {"name": "Walk", "pose": "walk", "loop": true, "callbacks": ["First", "Second"]},
    {"name": "Wave", "pose": "wave", "length": 1.0, "callbacks": ["First"]}
  ],
  "entry": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalking", "op": "true"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "isWalking", "op": "false"}]},
    {"from": "Idle", "to": "Wave", "conditions": [{"param": "wave", "op": "set"}]},
    {"from": "Wave", "to": "Idle", "exitTime": 1.0}
  ]
})";

// Creation fixes the current state but runs nothing. Of the three frames here, the first gives the
// enter call and the other two give one update each, so entering and updating never share a frame.
TEST_F(AnimTest, EntryStateIsEnteredOnTheFirstStepAndUpdatesFromTheNext) {
    StateMachine& m = machine("C", kCustomer);
    EXPECT_EQ(m.currentState(), "Idle") << "in its entry state from creation";
    EXPECT_TRUE(journal.empty()) << "callbacks wait for the animation stage";
    frames(1);
    EXPECT_EQ(journal, Journal{"C:Idle.first.enter"});
    EXPECT_EQ(m.currentPose(), "idle");
    frames(2);
    EXPECT_EQ(journal, (Journal{"C:Idle.first.enter", "C:Idle.first.update", "C:Idle.first.update"}));
}

// The entry frame is run and its journal line dropped first, so what remains belongs to the
// transition alone. Each direction takes one frame, and the new state's updates begin in the frame
// after it.
TEST_F(AnimTest, TransitionRunsExitOfOldThenEnterOfNewInListedOrderThenUpdates) {
    StateMachine& m = machine("C", kCustomer);
    frames(1);
    journal.clear();

    m.setBool("isWalking", true);
    frames(1);
    EXPECT_EQ(journal, (Journal{"C:Idle.first.exit", "C:Walk.first.enter", "C:Walk.second.enter"}))
        << "no update in the frame of the transition";
    EXPECT_TRUE(m.isInState("Walk"));
    EXPECT_EQ(m.currentPose(), "walk");
    // The clock of the new state starts at zero in the frame of the change; that frame's 0.25 s is
    // not added to it.
    EXPECT_FLOAT_EQ(m.stateTime(), 0.0f);

    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"C:Walk.first.update", "C:Walk.second.update"}));

    journal.clear();
    m.setBool("isWalking", false);
    frames(1);
    // Exit callbacks run in listed order as well, first before second, and not in reverse.
    EXPECT_EQ(journal, (Journal{"C:Walk.first.exit", "C:Walk.second.exit", "C:Idle.first.enter"}));
    EXPECT_FALSE(m.getBool("isWalking")) << "a bool keeps its value through transitions";
}

// Follows one trigger through a state that ignores it, a transition that does not read it, and
// finally the transition that takes it. A trigger is cleared by the transition whose condition
// uses it, not by time passing or by some other transition.
TEST_F(AnimTest, TriggerStaysSetUntilATransitionTakesItAndIsTakenOnce) {
    StateMachine& m = machine("C", kCustomer);
    m.setBool("isWalking", true);
    // One frame to enter Idle, one to go from Idle to Walk.
    frames(2);
    ASSERT_TRUE(m.isInState("Walk"));

    m.setTrigger("wave");  // no transition out of Walk reads it
    frames(3);
    EXPECT_TRUE(m.isInState("Walk"));
    EXPECT_TRUE(m.getTrigger("wave")) << "still set while nothing takes it";

    m.setBool("isWalking", false);
    // Both Walk -> Idle and Idle -> Wave could run by now, but the second has to wait for the next
    // frame, so the trigger is still set after this one.
    frames(1);
    EXPECT_TRUE(m.isInState("Idle")) << "one transition this frame: Walk -> Idle";
    EXPECT_TRUE(m.getTrigger("wave"));
    frames(1);
    EXPECT_TRUE(m.isInState("Wave"));
    EXPECT_FALSE(m.getTrigger("wave")) << "taken by Idle -> Wave";

    // Wave was entered with its time at 0, so four frames of 0.25 s bring it to its length of 1.0
    // s. That is normalized time 1.0, the exit time of Wave -> Idle, which has no other condition.
    frames(4);  // one length of Wave, then back to Idle
    EXPECT_TRUE(m.isInState("Idle"));
    // Were the trigger still set, the first of these frames would start Wave again, and with four
    // frames needed to leave it the machine would still be there after three.
    frames(3);
    EXPECT_TRUE(m.isInState("Idle")) << "one trigger, one wave";

    m.setTrigger("wave");
    m.resetTrigger("wave");
    frames(2);
    EXPECT_TRUE(m.isInState("Idle")) << "a reset trigger is gone";
}

// The order inside a transition matters here: the trigger is cleared first and the enter callbacks
// run after that. With the order turned round, the clearing would wipe out the value that SetAgain
// has just set. B has no transition of its own, so the new value stays visible to the test.
TEST_F(AnimTest, TriggerIsConsumedBeforeCallbacksSoACallbackMaySetItAgain) {
    StateMachine& m = machine("C", R"({
      "parameters": [{"name": "again", "type": "trigger"}],
      "states": [{"name": "A"}, {"name": "B", "callbacks": ["SetAgain"]}],
      "entry": "A",
      "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "again", "op": "set"}]}]
    })");
    // Set before the first step, the trigger outlasts the entry frame and is taken in the second
    // one.
    m.setTrigger("again");
    frames(2);
    EXPECT_TRUE(m.isInState("B"));
    EXPECT_TRUE(m.getTrigger("again")) << "set by B's enter callback after A -> B took it";
}

// The parameter defaults to true, so both conditions hold from the start. A machine that followed
// transitions until none applied would be in C by the second frame; this one needs a frame for A,
// one for B and one for C, and then stays.
TEST_F(AnimTest, AtMostOneTransitionPerFrame) {
    StateMachine& m = machine("C", R"({
      "parameters": [{"name": "go", "type": "bool", "default": true}],
      "states": [{"name": "A"}, {"name": "B"}, {"name": "C"}],
      "entry": "A",
      "transitions": [
        {"from": "A", "to": "B", "conditions": [{"param": "go", "op": "true"}]},
        {"from": "B", "to": "C", "conditions": [{"param": "go", "op": "true"}]}
      ]
    })");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        seen.push_back(m.currentState());
    }
    EXPECT_EQ(seen, (Journal{"A", "B", "C", "C"})) << "entering A is the first frame's change";
}

TEST_F(AnimTest, AnyTransitionsComeFirstAndSkipTheirOwnStateUnlessAllowed) {
    StateMachine& m = machine("C", R"({
      "parameters": [
        {"name": "isWalking", "type": "bool"},
        {"name": "hit", "type": "trigger"},
        {"name": "rehit", "type": "trigger"}
      ],
      "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Hit", "callbacks": ["First"]}],
      "entry": "Idle",
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalking", "op": "true"}]},
        {"from": "any", "to": "Hit", "conditions": [{"param": "hit", "op": "set"}]},
        {"from": "any", "to": "Hit", "conditions": [{"param": "rehit", "op": "set"}], "canTransitionToSelf": true}
      ]
    })");
    frames(1);
    // Both changes are made before the same frame, so Idle -> Walk and any -> Hit compete and the
    // result shows which is looked at first.
    m.setBool("isWalking", true);
    m.setTrigger("hit");
    frames(1);
    EXPECT_TRUE(m.isInState("Hit")) << "the 'any' transition is checked before Idle's own, though listed after it";

    journal.clear();
    // Hit is now the current state, and this transition lacks "canTransitionToSelf", so it is
    // passed over and two plain updates follow.
    m.setTrigger("hit");
    frames(2);
    EXPECT_EQ(journal, (Journal{"C:Hit.first.update", "C:Hit.first.update"})) << "no re-entry into Hit";
    EXPECT_TRUE(m.getTrigger("hit")) << "not taken, so still set";

    journal.clear();
    // "hit" is still set too, but its transition remains barred from Hit. The one that reads
    // "rehit" allows the state to leave and enter itself, which gives a full exit and enter.
    m.setTrigger("rehit");
    frames(1);
    EXPECT_EQ(journal, (Journal{"C:Hit.first.exit", "C:Hit.first.enter"}));
    EXPECT_FALSE(m.getTrigger("rehit"));
}

// One row of the comparison table. The value is text because it is pasted into the graph as a bare
// JSON number, while the parameter is set through the machine's own setters.
struct ComparisonCase {
    const char* type;
    const char* op;
    const char* value;
    float set;  // for int parameters, converted
    bool fires;
};

TEST_F(AnimTest, IntAndFloatComparisons) {
    // Rows that set the parameter equal to the value pin down that gt and lt are strict. The
    // fractions used, 0.25, 0.5 and 0.75, are exact in binary, so the float rows at the boundary
    // do not depend on rounding.
    const ComparisonCase cases[] = {
        {"int", "eq", "3", 3, true},         {"int", "eq", "3", 2, false},        {"int", "ne", "3", 2, true},
        {"int", "ne", "3", 3, false},        {"int", "gt", "3", 4, true},         {"int", "gt", "3", 3, false},
        {"int", "lt", "3", 2, true},         {"int", "lt", "-1", -1, false},      {"float", "gt", "0.5", 0.75f, true},
        {"float", "gt", "0.5", 0.5f, false}, {"float", "lt", "0.5", 0.25f, true}, {"float", "lt", "0", 0.0f, false},
    };
    int n = 0;
    for (const ComparisonCase& c : cases) {
        // Machines of earlier rows are not destroyed, so every row gets a name of its own, M0 to
        // M11.
        const std::string name = "M" + std::to_string(n++);
        // The first row gives the condition {"param": "p", "op": "eq", "value": 3}, with the
        // number unquoted.
        const std::string graph = std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type +
                                  R"("}], "states": [{"name": "Idle"}, {"name": "Go"}], "entry": "Idle",
            "transitions": [{"from": "Idle", "to": "Go", "conditions": [{"param": "p", "op": ")" +
                                  c.op + R"(", "value": )" + c.value + "}]}]}";
        StateMachine& m = machine(name, graph);
        if (std::string(c.type) == "int") {
            m.setInteger("p", static_cast<int>(c.set));
        } else {
            m.setFloat("p", c.set);
        }
        // The first frame enters Idle and the second tests the condition. Go has no way out, so a
        // machine that fired is still there when it is checked.
        frames(2);
        EXPECT_EQ(m.isInState("Go"), c.fires) << c.type << " " << c.set << " " << c.op << " " << c.value;
    }
}

// One run of the Swing graph. Frames are counted from 1, and the frame that enters Swing is the
// first.
struct ExitTimeCase {
    float speed;
    int goAfterFrame;   // "go" is set after this many frames
    int changeOnFrame;  // 0: no change within ten frames
};

// A transition with both an exit time and a condition needs both. At speed 1 the normalized time
// is 0 in frame 1, 0.25 in frame 2 and 0.5 in frame 3, where the change happens; at speed 2 it is
// 0.5 in frame 2 already. In the third row "go" comes before frame 7, when the time has run past
// 1.0, and the transition still fires although Swing does not loop.
TEST_F(AnimTest, ExitTimeWaitsForTheNormalizedTimeOfTheSourceState) {
    // Swing lasts 1 s; at 0.25 s a frame it reaches 0.5 two frames after the frame it was entered.
    const char* graph = R"({
      "parameters": [{"name": "go", "type": "bool"}],
      "states": [{"name": "Swing", "length": 1.0}, {"name": "Done"}],
      "entry": "Swing",
      "transitions": [{"from": "Swing", "to": "Done", "exitTime": 0.5, "conditions": [{"param": "go", "op": "true"}]}]
    })";
    const ExitTimeCase cases[] = {
        {1.0f, 0, 3},  // entered in frame 1, 0.5 reached in frame 3
        {2.0f, 0, 2},  // twice as fast
        {1.0f, 6, 7},  // exit time long passed: fires as soon as the condition holds
        {0.0f, 0, 0},  // held pose: time never reaches the exit time
    };
    int n = 0;
    for (const ExitTimeCase& c : cases) {
        StateMachine& m = machine("M" + std::to_string(n++), graph, "swing");
        m.setSpeed(c.speed);
        int changed = 0;
        // Stops at the first frame that ends in Done, so the number kept is the frame of the
        // change; it stays 0 if ten frames pass without one.
        for (int frame = 1; frame <= 10 && !changed; ++frame) {
            // Set before the step, so a goAfterFrame of 0 makes the condition true from frame 1
            // and 6 makes it true for frame 7.
            if (frame > c.goAfterFrame) m.setBool("go", true);
            frames(1);
            if (m.isInState("Done")) changed = frame;
        }
        EXPECT_EQ(changed, c.changeOnFrame) << "speed " << c.speed << ", go after frame " << c.goAfterFrame;
    }
}

// Both clips last 0.5 s and have played 0.75 s, so the normalized time is 0.75 / 0.5 = 1.5 for
// both. They differ in pose time alone: the looping one wraps to 0.75 - 0.5 = 0.25, the other
// stops at its length of 0.5.
TEST_F(AnimTest, StateTimeNormalizedTimeAndPoseTime) {
    StateMachine& loop = machine("L", R"({"states": [{"name": "Run", "length": 0.5, "loop": true}], "entry": "Run"})");
    StateMachine& once = machine("O", R"({"states": [{"name": "Sit", "length": 0.5}], "entry": "Sit"})");
    frames(4);  // entered in the first, then three frames of 0.25 s
    EXPECT_FLOAT_EQ(loop.stateTime(), 0.75f);
    EXPECT_FLOAT_EQ(loop.normalizedTime(), 1.5f) << "counts play-throughs, not wrapped";
    EXPECT_FLOAT_EQ(loop.poseTime(), 0.25f) << "a looping clip starts again";
    EXPECT_FLOAT_EQ(once.normalizedTime(), 1.5f);
    EXPECT_FLOAT_EQ(once.poseTime(), 0.5f) << "a clip that does not loop holds its last pose";
    EXPECT_EQ(loop.currentPose(), "") << "no pose named";
}

// A forced state is a request that the next step carries out, with the usual exit and enter calls.
// It needs no transition in the graph: kCustomer has none from Wave to Wave.
TEST_F(AnimTest, ForceStateJumpsOnTheNextStepAsThatStepsTransition) {
    StateMachine& m = machine("C", kCustomer);
    m.forceState("Wave");  // before the first step: it starts there instead of Idle
    frames(1);
    EXPECT_EQ(journal, Journal{"C:Wave.first.enter"});

    journal.clear();
    frames(1);
    m.forceState("Wave");  // the state it is in: played again from the start
    EXPECT_TRUE(m.isInState("Wave"));
    frames(1);
    // The update comes from the frame before the request, the exit and enter from the frame after
    // it.
    EXPECT_EQ(journal, (Journal{"C:Wave.first.update", "C:Wave.first.exit", "C:Wave.first.enter"}));
    EXPECT_FLOAT_EQ(m.stateTime(), 0.0f);

    // Idle -> Walk is ready as soon as Idle is reached, so staying in Idle for one frame shows
    // that the forced jump has used up that frame's change.
    m.setBool("isWalking", true);
    m.forceState("Idle");
    frames(1);
    EXPECT_TRUE(m.isInState("Idle")) << "the forced jump is the one change of its frame";
    frames(1);
    EXPECT_TRUE(m.isInState("Walk"));
}

// A way to switch a machine off and the matching way to switch it on. The lambdas in the table
// capture nothing, which is what lets them convert to plain function pointers.
struct SwitchOffCase {
    const char* how;
    void (*off)(StateMachine&);
    void (*on)(StateMachine&);
};

// Switching off freezes the state and its clock but not the parameters, which can still be set and
// are acted on once the machine runs again.
TEST_F(AnimTest, SwitchedOffMachineIsSilentKeepsItsParametersAndContinuesInItsState) {
    const SwitchOffCase cases[] = {
        {"component disabled", [](StateMachine& m) { m.setEnabled(false); },
         [](StateMachine& m) { m.setEnabled(true); }},
        {"object inactive", [](StateMachine& m) { m.object().setActive(false); },
         [](StateMachine& m) { m.object().setActive(true); }},
    };
    for (const SwitchOffCase& c : cases) {
        SCOPED_TRACE(c.how);
        StateMachine& m = machine("C", kCustomer, "customer");
        frames(2);
        journal.clear();

        c.off(m);
        m.setBool("isWalking", true);
        // With "wave" set as well, two transitions out of Idle are ready when the machine resumes.
        // The one to Walk is listed first in the graph and wins.
        m.setTrigger("wave");
        const float before = m.stateTime();
        frames(3);
        EXPECT_TRUE(journal.empty());
        EXPECT_TRUE(m.isInState("Idle"));
        EXPECT_FLOAT_EQ(m.stateTime(), before) << "time in the state stands still";
        EXPECT_TRUE(m.getBool("isWalking"));
        EXPECT_TRUE(m.getTrigger("wave"));

        c.on(m);
        frames(1);
        EXPECT_EQ(journal, (Journal{"C:Idle.first.exit", "C:Walk.first.enter", "C:Walk.second.enter"}))
            << "no second enter of the entry state";
        // The object is destroyed and a frame run before the next row builds another "C"; clearing
        // the journal afterwards drops whatever those steps wrote.
        scene.destroy(m.object());
        frames(1);
        journal.clear();
    }
}

// The two machines share one graph but not their callback objects. Entering does not count as an
// update, so A has 3 + 2 = 5 and B, switched off after the first three, has 3; a shared counter
// would show the same number for both.
TEST_F(AnimTest, EachMachineHasItsOwnCallbackInstances) {
    const char* graph = R"({"states": [{"name": "Idle", "callbacks": ["Counter"]}], "entry": "Idle"})";
    StateMachine& a = machine("A", graph, "counted");
    StateMachine& b = machine("B", graph, "counted");
    frames(1);  // entering
    frames(3);
    b.setEnabled(false);
    frames(2);
    ASSERT_NE(a.callback<Counter>(), nullptr);
    ASSERT_NE(b.callback<Counter>(), nullptr);
    EXPECT_NE(a.callback<Counter>(), b.callback<Counter>());
    EXPECT_EQ(a.callback<Counter>()->updates, 5);
    EXPECT_EQ(b.callback<Counter>()->updates, 3);
    EXPECT_EQ(a.callback<First>(), nullptr) << "not listed in the graph";
}

TEST_F(AnimTest, MachinesStepInCreationOrder) {
    const char* graph = R"({"states": [{"name": "Idle", "callbacks": ["First"]}], "entry": "Idle"})";
    library.add("graphs/one.json", graph);
    SceneObject& parent = scene.createObject("P");
    // Z is created before A, so an order by name would give the opposite journal.
    scene.createObject("Z", &parent).addComponent<StateMachine>("graphs/one.json");
    scene.createObject("A").addComponent<StateMachine>("graphs/one.json");
    frames(1);
    EXPECT_EQ(journal, (Journal{"Z:Idle.first.enter", "A:Idle.first.enter"})) << "not tree order";
}

// Names the callback that does the destroying and tells whether the second machine is still alive
// afterwards.
struct DestroyCase {
    const char* callback;
    bool otherSurvives;
};

// The destroying callback is listed before First in the state Doom. If the step went on after it,
// an enter line of First for A would show up in the journal, or freed memory would be used.
TEST_F(AnimTest, CallbackThatDestroysItsObjectEndsTheMachinesStep) {
    const DestroyCase cases[] = {
        {"DestroyOwner", true},  // deferred: memory stays until the end of the frame
        {"UnloadLevel", false},  // immediate: both machines are freed inside the callback
    };
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.callback);
        journal.clear();
        const std::string path = std::string("graphs/") + c.callback + ".json";
        library.add(path, std::string(R"({
          "parameters": [{"name": "doom", "type": "trigger"}],
          "states": [{"name": "Idle", "callbacks": ["Second"]}, {"name": "Doom", "callbacks": [")") +
                              c.callback + R"(", "First"]}],
          "entry": "Idle",
          "transitions": [{"from": "Idle", "to": "Doom", "conditions": [{"param": "doom", "op": "set"}]}]
        })");
        StateMachine& a = scene.createObject("A").addComponent<StateMachine>(path);
        StateMachine& b = scene.createObject("B").addComponent<StateMachine>(path);
        // The plain references a and b must not be used once their objects are gone. A Ref turns
        // false instead, so the checks after the destruction go through these two.
        const Ref<StateMachine> aRef(&a);
        const Ref<StateMachine> bRef(&b);
        frames(2);
        journal.clear();

        a.setTrigger("doom");
        frames(1);
        EXPECT_FALSE(aRef);
        EXPECT_EQ(scene.find("A"), nullptr);
        // Idle's exit is logged before Doom is entered, so it appears in both rows. A was created
        // first and steps first; B then gets its update in the same frame if it still exists.
        const Journal expected =
            c.otherSurvives ? Journal{"A:Idle.second.exit", "B:Idle.second.update"} : Journal{"A:Idle.second.exit"};
        EXPECT_EQ(journal, expected) << "nothing more of A after its callback destroyed it";
        EXPECT_EQ(static_cast<bool>(bRef), c.otherSurvives);
        frames(1);
        EXPECT_EQ(scene.system<AnimationSystem>().machineCount(), c.otherSurvives ? 1u : 0u);
        // B is left over in the DestroyOwner row and has to go before the next row, which expects
        // a machine count of 0 at its end.
        if (bRef) scene.destroy(bRef->object());
        frames(1);
    }
}

// DeactivateOwner comes before First in the list, so the machine is off by the time First would be
// entered. The missed enter is not made up later: after the object is active again, First gets an
// update straight away.
TEST_F(AnimTest, CallbackThatSwitchesItsMachineOffSilencesTheRestUntilItRunsAgain) {
    StateMachine& m = machine("C", R"({
      "parameters": [{"name": "leave", "type": "trigger"}],
      "states": [{"name": "Shop"}, {"name": "Gone", "callbacks": ["DeactivateOwner", "First"]}],
      "entry": "Shop",
      "transitions": [{"from": "Shop", "to": "Gone", "conditions": [{"param": "leave", "op": "set"}]}]
    })");
    m.setTrigger("leave");
    // Enter Shop, move to Gone, then one more frame in which the machine is off and adds nothing.
    frames(3);
    EXPECT_TRUE(m.isInState("Gone")) << "the transition landed";
    EXPECT_TRUE(journal.empty()) << "First is not called on a machine that is off";
    m.object().setActive(true);
    frames(1);
    EXPECT_EQ(journal, Journal{"C:Gone.first.update"}) << "it continues in its state";
}

}  // namespace
}  // namespace anim_test
