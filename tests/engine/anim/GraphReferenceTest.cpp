// State graphs as scene and template files name them: a bad one is refused while the naming file
// loads, with both files in the message; and the start-up check of the build list reaches them.
#include <memory>
#include <random>

#include "AnimTestSupport.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneManager.h"
#include "../assets/ScratchFolder.h"

namespace anim_test {
namespace {

// Notes its creation, so a test sees whether any part of a failed file came to life.
class Marker : public Component {
protected:
    void onCreate() override { journal.push_back(object().name() + ":created"); }
};

// Copies a template now and then; its template and target are references a check has to follow.
class Spawn : public Component {
public:
    TemplateRef spawn;
    ObjectRef target;
    float rate = 1.0f;
    void describe(FieldVisitor& v) override {
        v.field("spawn", spawn);
        v.field("target", target);
        v.field("rate", rate);
    }
};

constexpr const char* kGate = R"({"parameters": [{"name": "open", "type": "bool"}],
    "states": [{"name": "Shut", "pose": "shut"}, {"name": "Open", "pose": "open"}], "entry": "Shut"})";

// A scratch assets folder with a good gate graph, two broken ones and a template that uses each.
class GraphFiles : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        registry.add<StateMachine>("StateMachine");
        registry.add<Marker>("Marker");
        registry.add<Spawn>("Spawn");
        assets = std::make_unique<AssetLibrary>(folder.path(), registry, scene);
        library.useAssets(*assets);
        write("graphs/gate.json", kGate);
        write("graphs/broken.json", "{\n  \"states\": [ {\"name\": \"Shut\"} ],,\n  \"entry\": \"Shut\"\n}");
        write("graphs/lost.json", R"({"states": [{"name": "Shut"}], "entry": "Ajar"})");
        for (const char* graph : {"gate", "broken", "lost"}) {
            write(std::string("templates/") + graph + ".json", R"({ "root": { "name": "Gate", "children": [
                { "name": "Body", "components": [ { "type": "Marker" },
                  { "type": "StateMachine", "graph": "graphs/)" + std::string(graph) + R"(.json" } ] } ] } })");
        }
    }
    void TearDown() override { assets.reset(); }

    void write(const std::string& assetPath, const std::string& text) const { folder.write(assetPath, text); }

    assets_test::ScratchFolder folder{"lariat-graphs"};
    ComponentRegistry registry;
    std::unique_ptr<AssetLibrary> assets;
};

// A yard with a marked object before the gate, so a failed load has something of its own to undo.
std::string yardWith(const std::string& gateComponents) {
    return R"({ "objects": [ { "name": "Yard", "children": [
        { "name": "Post", "components": [ { "type": "Marker" } ] },
        { "name": "Gate", "components": [ )" +
           gateComponents + R"( ] } ] } ] })";
}

struct BadReference {
    const char* label;
    std::string scene;     // scenes/level.json
    std::string file;      // the file the error is about
    std::string phrase;    // said in the message
    std::string referrer;  // the place that names the graph, when the fault is inside the graph file
};

TEST_F(GraphFiles, AFileNamingABadGraphIsRefusedWithTheNamingPlaceAndTheGraph) {
    const std::string atGate = "scenes/level.json: object 'Yard/Gate', component StateMachine, field 'graph'";
    const BadReference cases[] = {
        {"missing graph", yardWith(R"({ "type": "StateMachine", "graph": "graphs/none.json" })"), "scenes/level.json",
         atGate + ": asset 'graphs/none.json' not found", ""},
        {"graph path leaving the folder", yardWith(R"({ "type": "StateMachine", "graph": "../graphs/gate.json" })"),
         "scenes/level.json", atGate + ": asset path '../graphs/gate.json' uses '..'", ""},
        {"machine without a graph", yardWith(R"({ "type": "StateMachine" })"), "scenes/level.json",
         atGate + ": no state graph set", ""},
        {"graph with a syntax error", yardWith(R"({ "type": "StateMachine", "graph": "graphs/broken.json" })"),
         "graphs/broken.json", "graphs/broken.json:2:", atGate},
        {"graph with an unknown entry state", yardWith(R"({ "type": "StateMachine", "graph": "graphs/lost.json" })"),
         "graphs/lost.json", "graphs/lost.json: field 'entry': unknown state 'Ajar'", atGate},
        {"template naming a broken graph",
         R"({ "objects": [ { "name": "Post", "components": [ { "type": "Marker" } ] },
                           { "template": "templates/lost.json", "name": "Pen" } ] })",
         "graphs/lost.json", "unknown state 'Ajar'",
         "templates/lost.json: object 'Gate/Body', component StateMachine, field 'graph'"},
        {"override naming a missing graph", R"({ "objects": [ { "template": "templates/gate.json", "name": "Pen",
             "overrides": [ { "object": "Body", "component": "StateMachine",
                              "fields": { "graph": "graphs/gone.json" } } ] } ] })",
         "scenes/level.json",
         "scenes/level.json: object 'Pen/Body', component StateMachine, field 'graph': asset 'graphs/gone.json' not "
         "found",
         ""},
    };
    for (const BadReference& c : cases) {
        SCOPED_TRACE(c.label);
        write("scenes/level.json", c.scene);
        journal.clear();
        try {
            assets->loadSceneObjects("scenes/level.json");
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_EQ(e.file(), c.file) << what;
            EXPECT_NE(what.find(c.phrase), std::string::npos) << what;
            EXPECT_EQ(e.referrer(), c.referrer) << what;
            if (!c.referrer.empty()) {
                EXPECT_NE(what.find("(state graph named by " + c.referrer + ")"), std::string::npos) << what;
            }
        }
        EXPECT_EQ(scene.objectCount(), 0u);
        EXPECT_TRUE(journal.empty()) << "a part of the failed file was created: " << journal.front();
    }
    // The good graph loads, and the broken ones are not remembered as loaded.
    write("scenes/level.json", yardWith(R"({ "type": "StateMachine", "graph": "graphs/gate.json" })"));
    EXPECT_EQ(assets->loadSceneObjects("scenes/level.json").size(), 1u);
    EXPECT_TRUE(library.has("graphs/gate.json"));
    EXPECT_FALSE(library.has("graphs/lost.json"));
}

// Bytes that are no JSON at all, the same every run.
std::string randomBytes(std::size_t n) {
    std::mt19937 random(7);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    out[0] = '\x01';
    return out;
}

// A build list of two levels; the first is fine, the second is written by each case.
class BuildListCheck : public GraphFiles {
protected:
    void SetUp() override {
        GraphFiles::SetUp();
        write("templates/calf.json", R"({ "root": { "name": "Calf", "components": [ { "type": "Marker" } ] } })");
        write("templates/bad_calf.json",
              R"({ "root": { "name": "Calf", "components": [ { "type": "Spawn", "rate": "often" } ] } })");
        // Reached only through another template's field, two steps from the level.
        write("templates/herd.json", R"({ "root": { "name": "Herd", "components": [
            { "type": "Spawn", "spawn": "templates/bad_calf.json" } ] } })");
        write("scenes/one.json", yardWith(R"({ "type": "StateMachine", "graph": "graphs/gate.json" },
            { "type": "Spawn", "spawn": "templates/calf.json", "target": "Yard/Post" })"));
        write("scenes/two.json", kGoodSecond);
        write("scenes/build.json", R"({ "scenes": ["scenes/one.json", "scenes/two.json"] })");
        manager = std::make_unique<SceneManager>(*assets, scene, assets->readBuildList());
    }
    void TearDown() override {
        manager.reset();
        GraphFiles::TearDown();
    }

    static constexpr const char* kGoodSecond = R"({ "objects": [ { "name": "Barn", "components": [
        { "type": "Marker" }, { "type": "Spawn", "spawn": "templates/calf.json", "target": "Barn/Loft" } ],
        "children": [ { "name": "Loft" } ] }, { "template": "templates/gate.json", "name": "BarnGate" } ] })";

    std::unique_ptr<SceneManager> manager;
};

TEST_F(BuildListCheck, TheShippedShapeOfLevelsPassesAndNothingIsBuiltOrCreated) {
    journal.clear();
    manager->validateBuildList();
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager->activeSceneIndex(), -1);
    EXPECT_TRUE(library.has("graphs/gate.json")) << "the graphs read are kept for the real load";
    manager->loadSceneNow(1);
    EXPECT_NE(scene.find("BarnGate/Body"), nullptr);
    EXPECT_FALSE(journal.empty());
}

struct BadLevel {
    const char* label;
    std::string text;      // scenes/two.json
    std::string file;      // the file the error is about
    std::string phrase;    // said in the message
    std::string copy = "";  // a template the game copies from the level, where the load alone is fine
};

TEST_F(BuildListCheck, ACorruptLaterLevelIsRefusedAtStartWithTheErrorItsLoadWouldGive) {
    const BadLevel cases[] = {
        {"random bytes", randomBytes(4096), "scenes/two.json", "JSON syntax error"},
        {"a bad field", R"({ "objects": [ { "name": "Barn", "components": [ { "type": "Spawn", "rate": "x" } ] } ] })",
         "scenes/two.json", "object 'Barn', component Spawn, field 'rate': expected a number"},
        {"an unknown field",
         R"({ "objects": [ { "name": "Barn", "components": [ { "type": "Spawn", "rat": 1 } ] } ] })",
         "scenes/two.json", "unknown field 'rat'"},
        {"a dangling template path", R"({ "objects": [ { "template": "templates/none.json", "name": "Shed" } ] })",
         "scenes/two.json", "object 'Shed', field 'template': asset 'templates/none.json' not found"},
        {"a template path outside the folder", R"({ "objects": [ { "name": "Barn", "components": [
             { "type": "Spawn", "spawn": "/etc/passwd" } ] } ] })",
         "scenes/two.json", "is absolute"},
        {"a dangling object reference", R"({ "objects": [ { "name": "Barn", "components": [
             { "type": "Spawn", "target": "Barn/Nope" } ] } ] })",
         "scenes/two.json", "no object 'Barn/Nope'"},
        {"a broken graph in a template it copies", R"({ "objects": [ { "template": "templates/broken.json" } ] })",
         "graphs/broken.json", "named by templates/broken.json: object 'Gate/Body'"},
        {"a bad template two template fields away", R"({ "objects": [ { "name": "Barn", "components": [
             { "type": "Spawn", "spawn": "templates/herd.json" } ] } ] })",
         "templates/bad_calf.json", "field 'rate': expected a number", "templates/bad_calf.json"},
    };
    for (const BadLevel& c : cases) {
        SCOPED_TRACE(c.label);
        write("scenes/two.json", c.text);
        journal.clear();
        std::string checked;
        try {
            manager->validateBuildList();
            ADD_FAILURE() << "the check passed";
        } catch (const AssetError& e) {
            checked = e.what();
            EXPECT_EQ(e.file(), c.file) << checked;
            EXPECT_EQ(checked.rfind(c.file, 0), 0u) << checked;
            EXPECT_NE(checked.find(c.phrase), std::string::npos) << checked;
        }
        EXPECT_EQ(scene.objectCount(), 0u);
        EXPECT_TRUE(journal.empty()) << "the check created " << journal.front();

        // The real load of the level (or copy of the template) agrees with the check word for word.
        try {
            manager->loadSceneNow(1);
            if (!c.copy.empty()) scene.instantiate(TemplateRef{c.copy});
            ADD_FAILURE() << "the level loaded";
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()), checked);
        }
        scene.unloadLevelObjects();
    }
    write("scenes/two.json", kGoodSecond);
    EXPECT_NO_THROW(manager->validateBuildList());
}

}  // namespace
}  // namespace anim_test
