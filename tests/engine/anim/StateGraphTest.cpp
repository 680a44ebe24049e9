/*
 * Feeds faulty graphs to the state graph library and wrong names to a machine, and pins down the
 * errors that come back. Graph text enters through `library.add`, or from the assets folder once
 * `useAssets` has joined an asset library to the graph library. Faults in a graph or its path
 * surface as AssetError, which carries the file and, for syntax errors, the position. Calls that
 * do not fit a machine's graph surface as AnimError, as do names that are already taken. After
 * refusals, several tests also check that the library or machine still holds what it held before.
 */
#include <functional>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"

namespace anim_test {
namespace {

struct BrokenGraph {
    const char* what;
    const char* json;
    // The whole text of the error, compared for equality: rewording a message in the library, or
    // reordering the choices it lists, breaks the case.
    const char* message;
};

TEST_F(AnimTest, BrokenGraphsAreRefusedWithAMessageNamingTheFileAndTheFault) {
    // Positions in the messages count from 0. With callbacks ["First", "Wave"], the fixture has
    // registered First but not Wave, so the fault is at `states[0].callbacks[1]`. The graph with
    // no states also names an entry that cannot exist, which holds the library to reporting the
    // empty list first.
    const BrokenGraph cases[] = {
        {"unknown parameter in a condition",
         R"({"parameters": [{"name": "isWalking", "type": "bool"}], "states": [{"name": "Idle"}, {"name": "Walk"}],
             "entry": "Idle", "transitions": [{"from": "Idle", "to": "Walk",
             "conditions": [{"param": "isRunning", "op": "true"}]}]})",
         "graphs/broken.json: field 'transitions[0].conditions[0].param': unknown parameter 'isRunning'"},
        {"unknown state in a transition",
         R"({"states": [{"name": "Idle"}], "entry": "Idle", "transitions": [{"from": "Idle", "to": "Run"}]})",
         "graphs/broken.json: field 'transitions[0].to': unknown state 'Run'"},
        {"unknown entry state", R"({"states": [{"name": "Idle"}], "entry": "Start"})",
         "graphs/broken.json: field 'entry': unknown state 'Start'"},
        {"missing entry", R"({"states": [{"name": "Idle"}]})",
         "graphs/broken.json: missing \"entry\" (the state a machine starts in)"},
        {"unknown callback class", R"({"states": [{"name": "Idle", "callbacks": ["First", "Wave"]}], "entry": "Idle"})",
         "graphs/broken.json: field 'states[0].callbacks[1]': unknown state callback 'Wave' (no class is registered "
         "under that name)"},
        {"unknown parameter type", R"({"parameters": [{"name": "isWalking", "type": "boolean"}],
             "states": [{"name": "Idle"}], "entry": "Idle"})",
         "graphs/broken.json: field 'parameters[0].type': unknown parameter type \"boolean\" (expected one of: bool, "
         "trigger, int, float)"},
        {"default of the wrong type", R"({"parameters": [{"name": "count", "type": "int", "default": 1.5}],
             "states": [{"name": "Idle"}], "entry": "Idle"})",
         "graphs/broken.json: field 'parameters[0].default': expected a whole number for int parameter 'count', got "
         "1.5"},
        {"compared value of the wrong type", R"({"parameters": [{"name": "heat", "type": "float"}],
             "states": [{"name": "Idle"}], "entry": "Idle",
             "transitions": [{"from": "any", "to": "Idle",
                              "conditions": [{"param": "heat", "op": "gt", "value": "hot"}]}]})",
         "graphs/broken.json: field 'transitions[0].conditions[0].value': expected a number for float parameter "
         "'heat', got \"hot\""},
        {"op that does not fit the type", R"({"parameters": [{"name": "isWalking", "type": "bool"}],
             "states": [{"name": "Idle"}], "entry": "Idle",
             "transitions": [{"from": "Idle", "to": "Idle",
                              "conditions": [{"param": "isWalking", "op": "gt", "value": 1}]}]})",
         "graphs/broken.json: field 'transitions[0].conditions[0].op': op 'gt' does not apply to bool parameter "
         "'isWalking' (use one of: true, false)"},
        {"exact comparison of a float", R"({"parameters": [{"name": "heat", "type": "float"}],
             "states": [{"name": "Idle"}], "entry": "Idle",
             "transitions": [{"from": "any", "to": "Idle",
                              "conditions": [{"param": "heat", "op": "eq", "value": 1}]}]})",
         "graphs/broken.json: field 'transitions[0].conditions[0].op': op 'eq' does not apply to float parameter "
         "'heat' (use one of: gt, lt)"},
        {"comparison without a value", R"({"parameters": [{"name": "count", "type": "int"}],
             "states": [{"name": "Idle"}], "entry": "Idle",
             "transitions": [{"from": "any", "to": "Idle", "conditions": [{"param": "count", "op": "eq"}]}]})",
         "graphs/broken.json: field 'transitions[0].conditions[0]': op 'eq' needs a \"value\" to compare with"},
        {"duplicate state", R"({"states": [{"name": "Idle"}, {"name": "Idle"}], "entry": "Idle"})",
         "graphs/broken.json: field 'states[1].name': duplicate state name 'Idle'"},
        {"duplicate parameter", R"({"parameters": [{"name": "go", "type": "bool"}, {"name": "go", "type": "trigger"}],
             "states": [{"name": "Idle"}], "entry": "Idle"})",
         "graphs/broken.json: field 'parameters[1].name': duplicate parameter name 'go'"},
        {"misspelt key", R"({"states": [{"name": "Idle"}], "entry": "Idle",
             "transitions": [{"from": "Idle", "to": "Idle", "conditons": []}]})",
         "graphs/broken.json: field 'transitions[0].conditons': unknown key 'conditons' (expected one of: from, to, "
         "conditions, exitTime, canTransitionToSelf)"},
        {"no states", R"({"states": [], "entry": "Idle"})",
         "graphs/broken.json: field 'states': no states (a graph needs at least one)"},
        {"state of no length", R"({"states": [{"name": "Idle", "length": 0}], "entry": "Idle"})",
         "graphs/broken.json: field 'states[0].length': expected a length in seconds above 0, got 0"},
    };
    for (const BrokenGraph& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Every case reuses this one path, which works only while a refused graph leaves
            // nothing behind: adding a path that is already held is an AnimError of its own.
            library.add("graphs/broken.json", c.json);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.file(), "graphs/broken.json");
        }
        EXPECT_FALSE(library.has("graphs/broken.json")) << "a refused graph is not kept";
    }
}

TEST_F(AnimTest, JsonSyntaxErrorGivesLineAndColumn) {
    try {
        library.add("graphs/typo.json", "{\n  \"states\": [,]\n}");
        ADD_FAILURE() << "accepted";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "graphs/typo.json");
        EXPECT_EQ(e.line(), 2);
        EXPECT_GT(e.column(), 0);
    }
}

// A call that must fail, wrapped in a function so that setters, getters and state calls of
// different signatures fit one table.
struct Misuse {
    const char* message;
    std::function<void(StateMachine&)> call;
};

TEST_F(AnimTest, NamesTheGraphLacksAreLoudErrors) {
    // One bool, one int and one state are enough for both kinds of misuse: a name that is absent,
    // and a name used through a method of another type. An int is not widened for `setFloat`, so
    // `count` is refused there too.
    library.add("graphs/misuse.json", R"({"parameters": [{"name": "isWalking", "type": "bool"},
        {"name": "count", "type": "int"}], "states": [{"name": "Idle"}], "entry": "Idle"})");
    // The graph has to be in the library before this line, because adding a machine whose graph
    // cannot be found throws at once. The object's name is part of each expected message.
    StateMachine& m = scene.createObject("Cowboy").addComponent<StateMachine>("graphs/misuse.json");
    const Misuse cases[] = {
        {"graphs/misuse.json: no parameter 'isRunning' (setBool on object 'Cowboy')",
         [](StateMachine& s) { s.setBool("isRunning", true); }},
        {"graphs/misuse.json: no parameter 'wave' (getTrigger on object 'Cowboy')",
         [](StateMachine& s) { (void)s.getTrigger("wave"); }},
        {"graphs/misuse.json: parameter 'count' has type int, not float (setFloat on object 'Cowboy')",
         [](StateMachine& s) { s.setFloat("count", 1.0f); }},
        {"graphs/misuse.json: parameter 'isWalking' has type bool, not trigger (setTrigger on object 'Cowboy')",
         [](StateMachine& s) { s.setTrigger("isWalking"); }},
        {"graphs/misuse.json: no state 'Run' (isInState on object 'Cowboy')",
         [](StateMachine& s) { (void)s.isInState("Run"); }},
        {"graphs/misuse.json: no state 'Run' (forceState on object 'Cowboy')",
         [](StateMachine& s) { s.forceState("Run"); }},
    };
    for (const Misuse& c : cases) {
        try {
            c.call(m);
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const AnimError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The same machine took all the refused calls, so a value that can still be written and read
    // back shows they left it usable.
    m.setInteger("count", 4);
    EXPECT_EQ(m.getInteger("count"), 4) << "the machine is unharmed";
}

TEST_F(AnimTest, MachineWithoutAUsableGraphFailsOnCreate) {
    try {
        scene.createObject("Cowboy").addComponent<StateMachine>();
        ADD_FAILURE() << "created without a graph";
    } catch (const AssetError& e) {
        // No file stands in front because the machine is added from code. The same fault met while
        // loading a scene gets the scene's path as a prefix, as GraphReferenceTest expects.
        EXPECT_EQ(std::string(e.what()), "object 'Cowboy', component StateMachine, field 'graph': no state graph set");
    }
    try {
        // This fixture joins no asset library, so only graphs given to `add` can be found.
        scene.createObject("Horse").addComponent<StateMachine>("graphs/horse.json");
        ADD_FAILURE() << "created with a graph nobody added";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "graphs/horse.json");
    }
    // No assertion follows: an exception out of this frame is what would fail the test.
    scene.frame(kDt);  // the half-made machines are never stepped
}

TEST_F(AnimTest, TakenNamesAreRefused) {
    // The fixture's SetUp already bound "First" to another class, and a second binding is refused
    // rather than replacing it.
    EXPECT_THROW(library.callbacks().add<Counter>("First"), AnimError);
    // An unknown name gives null here, not an exception; the error with a field position comes
    // when a graph naming such a callback is added.
    EXPECT_EQ(library.callbacks().create("Nobody"), nullptr);
    EXPECT_NE(library.callbacks().create("Counter"), nullptr);
    const char* graph = R"({"states": [{"name": "A"}], "entry": "A"})";
    library.add("graphs/same.json", graph);
    // The "./" step is dropped before the lookup, so this spelling meets the graph added above.
    // Identical text does not excuse the repeat.
    EXPECT_THROW(library.add("graphs/./same.json", graph), AnimError)
        << "a graph machines may point at is never replaced";
}

// Adds a real assets folder to the fixture, so graphs can be read by path instead of being handed
// over as text.
class AnimFiles : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        registry.add<StateMachine>("StateMachine");
        library.useAssets(assets);
    }
    ComponentRegistry registry;
    // Declared after `registry` because members are built in that order and this constructor takes
    // it; `scene` belongs to the base class and exists earlier still.
    AssetLibrary assets{LARIAT_SOURCE_DIR "/tests/engine/anim/data", registry, scene};
};

TEST_F(AnimFiles, SceneFileMachinesReadTheirGraphOnceFromTheAssetsFolder) {
    const auto made = assets.loadSceneObjects("scenes/gates.json");
    // Fatal on a mismatch, since the next lines index both entries.
    ASSERT_EQ(made.size(), 2u);
    StateMachine* north = made[0]->getComponent<StateMachine>();
    StateMachine* south = made[1]->getComponent<StateMachine>();
    ASSERT_TRUE(north && south);
    EXPECT_EQ(north->graphPath(), "graphs/gate.json");
    EXPECT_FLOAT_EQ(north->speed(), 2.0f);
    EXPECT_FLOAT_EQ(south->speed(), 1.0f);
    EXPECT_EQ(library.size(), 1u) << "both paths name one file, read once";

    // The graph is shared but parameter values belong to each machine: opening the north gate must
    // leave the south one shut.
    north->setBool("open", true);
    frames(2);
    EXPECT_EQ(north->currentPose(), "open");
    EXPECT_EQ(south->currentPose(), "shut");
}

TEST_F(AnimFiles, GraphFilesThatCannotBeUsedNameTheFile) {
    const struct {
        const char* path;
        // Only a fragment of the message is matched, while the file must equal the requested path
        // exactly, even the one containing "..".
        const char* part;
    } cases[] = {
        {"graphs/missing.json", "not found"},
        {"../anim/data/graphs/gate.json", ".."},
        {"graphs/lost.json", "graphs/lost.json: field 'entry': unknown state 'Ajar'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            // Asking for a graph by path reads it on demand, so a missing file, a refused path and
            // a faulty graph all surface from this one call.
            library.graph(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace anim_test
