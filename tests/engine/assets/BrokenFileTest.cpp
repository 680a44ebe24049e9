/*
 * Loads a table of faulty scenes and checks two things for each: that the error says where the
 * fault is, and that the scene is as it was before. The rows are short JSON texts built with
 * penWith and sceneOf, some of them leaning on templates that the fixture writes. The fixture also
 * loads one good object, Keeper, which has to survive the failures. A last test repeats the idea
 * for a single template copied under a parent.
 */
#include "AssetTestSupport.h"

using namespace assets_test;

namespace {

// A yard whose pen carries a Spawner with the given extra fields; objects come before and after it,
// so a failed load has built things to take away again.
std::string penWith(const std::string& spawnerFields) {
    // The fields are pasted in after the type and a comma, so they must not be empty: "count": 2.5
    // gives { "type": "Spawner", "count": 2.5 }. Tests that use this expect the fault at
    // Yard/Pen1.
    return R"({ "objects": [
      { "name": "Yard", "children": [
        { "name": "Tally", "components": [ { "type": "Counter" } ] },
        { "name": "Pen1", "components": [ { "type": "Spawner", )" +
           spawnerFields + R"( } ] }
      ] },
      { "name": "Late", "components": [ { "type": "Counter" } ] }
    ] })";
}

// The object list of a scene.
std::string sceneOf(const std::string& objects) { return R"({ "objects": [ )" + objects + " ] }"; }

// One faulty load and the place its error must name. Rows may stop early and take the defaults for
// the rest. Empty object, component and field are still compared, and mean that the error must
// leave them empty too.
struct Broken {
    const char* label;
    std::string scene;   // the text of scenes/broken.json
    std::string phrase;  // what the message must say
    // The file at fault, which differs from the loaded one when the fault sits in a template.
    std::string file = "scenes/broken.json";
    std::string object = "";
    std::string component = "";
    // The path to the value within its component, object or file, with list positions from 0, as
    // in pens[1].weight or overrides[0].object.
    std::string field = "";
    // 0 means the line is not checked. The syntax row sets it to 3, since its doubled comma stands
    // on the third line of the text.
    int line = 0;
    std::string load = "scenes/broken.json";
};

// The misspelt keys, such as 'intervl' and 'positon', are the input under test and must stay.
// Object paths depend on where the fault is written: one inside a template is placed from the
// template's root, as in Bad/Part, while one in an override is placed from the instance in the
// scene, as in Ok1/Part. In the cycle row the scene loads a.json, which loads b.json, which asks
// for a.json again; the error belongs to b.json, at the object B/Again that closes the circle.
const std::vector<Broken> kBroken = {
    {"missing file", "", "not found", "scenes/nothere.json", "", "", "", 0, "scenes/nothere.json"},
    {"JSON syntax", "{\n  \"objects\": [\n    { \"name\": \"A\",, }\n  ]\n}", "JSON syntax error", "scenes/broken.json",
     "", "", "", 3},
    {"not a scene", R"({ "things": [] })", "unknown key 'things'", "scenes/broken.json", "", "", "things"},
    {"unknown component type", sceneOf(R"({ "name": "A", "components": [ { "type": "Teleporter" } ] })"),
     "unknown component type 'Teleporter'", "scenes/broken.json", "A", "", "components[0]"},
    {"unknown field", penWith(R"("intervl": 1)"), "unknown field 'intervl'", "scenes/broken.json", "Yard/Pen1",
     "Spawner", "intervl"},
    {"text for a whole number", penWith(R"("count": "abc")"), "expected a whole number, got \"abc\"",
     "scenes/broken.json", "Yard/Pen1", "Spawner", "count"},
    {"fraction for a whole number", penWith(R"("count": 2.5)"), "expected a whole number, got 2.5",
     "scenes/broken.json", "Yard/Pen1", "Spawner", "count"},
    {"text for a number", penWith(R"("interval": "abc")"), "expected a number, got \"abc\"", "scenes/broken.json",
     "Yard/Pen1", "Spawner", "interval"},
    {"number for a switch", penWith(R"("loud": 1)"), "expected true or false, got 1", "scenes/broken.json", "Yard/Pen1",
     "Spawner", "loud"},
    {"number for text", penWith(R"("label": 3)"), "expected a string, got 3", "scenes/broken.json", "Yard/Pen1",
     "Spawner", "label"},
    {"short vector", penWith(R"("offset": [1, 2])"), "expected 3 numbers, got 2", "scenes/broken.json", "Yard/Pen1",
     "Spawner", "offset"},
    {"bad colour", penWith(R"("colour": "#12345")"), "expected a colour", "scenes/broken.json", "Yard/Pen1", "Spawner",
     "colour"},
    {"unknown enum name", penWith(R"("breed": "Goat")"), "unknown enum name \"Goat\" (one of: Sheep, Cow, Pig)",
     "scenes/broken.json", "Yard/Pen1", "Spawner", "breed"},
    {"enum number out of range", penWith(R"("breed": 7)"), "out of range", "scenes/broken.json", "Yard/Pen1", "Spawner",
     "breed"},
    {"bad list element", penWith(R"("weights": [1, "x"])"), "expected a whole number, got \"x\"", "scenes/broken.json",
     "Yard/Pen1", "Spawner", "weights[1]"},
    {"unknown key in a record", penWith(R"("main": { "nmae": "x" })"), "unknown field 'nmae'", "scenes/broken.json",
     "Yard/Pen1", "Spawner", "main.nmae"},
    {"bad field in a list of records", penWith(R"("pens": [ {}, { "weight": "heavy" } ])"), "expected a number",
     "scenes/broken.json", "Yard/Pen1", "Spawner", "pens[1].weight"},
    {"dangling reference", penWith(R"("target": "Yard/Nope")"), "no object 'Yard/Nope'", "scenes/broken.json",
     "Yard/Pen1", "Spawner", "target"},
    {"ambiguous reference", sceneOf(R"({ "name": "Yard", "children": [ { "name": "Pen" }, { "name": "Pen" } ] },
                { "name": "Boss", "components": [ { "type": "Spawner", "target": "Yard/Pen" } ] })"),
     "ambiguous object path 'Yard/Pen'", "scenes/broken.json", "Boss", "Spawner", "target"},
    {"reference to an object without the component", penWith(R"("counter": "Yard")"), "has no Counter component",
     "scenes/broken.json", "Yard/Pen1", "Spawner", "counter"},
    {"reference of the wrong kind", penWith(R"("target": 5)"), "expected an object path or null, got 5",
     "scenes/broken.json", "Yard/Pen1", "Spawner", "target"},
    {"template field outside the folder", penWith(R"("spawn": "../lamb.json")"), "uses '..'", "scenes/broken.json",
     "Yard/Pen1", "Spawner", "spawn"},
    {"template path with ..", sceneOf(R"({ "template": "templates/../../outside.json", "name": "X" })"), "uses '..'",
     "scenes/broken.json", "X", "", "template"},
    {"absolute template path", sceneOf(R"({ "template": "/etc/hostname", "name": "X" })"), "is absolute",
     "scenes/broken.json", "X", "", "template"},
    {"missing template", sceneOf(R"({ "template": "templates/none.json", "name": "X" })"), "not found",
     "scenes/broken.json", "X", "", "template"},
    {"template cycle", sceneOf(R"({ "name": "Before" }, { "template": "templates/a.json" })"),
     "template cycle: templates/a.json -> templates/b.json -> templates/a.json", "templates/b.json", "B/Again", "",
     "template"},
    {"missing name", sceneOf(R"({ "name": "A" }, { "tag": "Animal" })"), "missing \"name\"", "scenes/broken.json", "",
     "", "objects[1]"},
    {"unknown object key", sceneOf(R"({ "name": "A", "children": [ { "name": "B", "positon": [0, 0, 0] } ] })"),
     "unknown key 'positon'", "scenes/broken.json", "A/B", "", "positon"},
    {"components on an instance", sceneOf(R"({ "template": "templates/ok.json", "name": "Ok1", "components": [] })"),
     "unknown key 'components'", "scenes/broken.json", "Ok1", "", "components"},
    {"bad field inside a template", sceneOf(R"({ "name": "A" }, { "template": "templates/bad.json" })"),
     "expected a number, got \"fast\"", "templates/bad.json", "Bad/Part", "Spawner", "interval"},
    {"override of a missing object",
     sceneOf(
         R"({ "template": "templates/ok.json", "name": "Ok1", "overrides": [ { "object": "Nope", "active": false } ] })"),
     "no object 'Nope'", "scenes/broken.json", "Ok1", "", "overrides[0].object"},
    {"override of a missing component", sceneOf(R"({ "template": "templates/ok.json", "name": "Ok1",
                  "overrides": [ { "object": "Part", "component": "Spawner", "fields": { "count": 2 } } ] })"),
     "has no Spawner component", "scenes/broken.json", "Ok1/Part", "", "overrides[0]"},
    {"override with a bad value", sceneOf(R"({ "name": "A" }, { "template": "templates/ok.json", "name": "Ok1",
                  "overrides": [ { "object": "Part", "component": "Counter", "fields": { "value": "x" } } ] })"),
     "expected a whole number, got \"x\"", "scenes/broken.json", "Ok1/Part", "Counter", "value"},
    {"override pointing nowhere", sceneOf(R"({ "template": "templates/ok.json", "name": "Ok1",
                  "overrides": [ { "object": "Part", "component": "Counter", "fields": { "owner": "Ok1/Nope" } } ] })"),
     "no object 'Ok1/Nope'", "scenes/broken.json", "Ok1/Part", "Counter", "owner"},
    {"unknown override key",
     sceneOf(R"({ "template": "templates/ok.json", "name": "Ok1", "overrides": [ { "objct": "Part" } ] })"),
     "unknown key 'objct'", "scenes/broken.json", "Ok1", "", "overrides[0].objct"},
};

class AssetBrokenFiles : public AssetTest {
protected:
    AssetBrokenFiles() {
        // A template without faults, so that in the rows that place it as Ok1 the fault comes from
        // the scene's own text. Its Part has a Counter and no Spawner, which the row about a
        // missing component relies on.
        write("templates/ok.json", R"({ "root": { "name": "Ok", "children": [
            { "name": "Part", "components": [ { "type": "Counter" } ] } ] } })");
        // The fault sits in a child, so the root object comes before it in the file.
        write("templates/bad.json", R"({ "root": { "name": "Bad", "children": [
            { "name": "Part", "components": [ { "type": "Spawner", "interval": "fast" } ] } ] } })");
        // These two templates name each other. The instance in b.json is called "Again", and that
        // name is the one that shows up in the expected object path.
        write("templates/a.json", R"({ "root": { "name": "A", "children": [ { "template": "templates/b.json" } ] } })");
        write("templates/b.json",
              R"({ "root": { "name": "B", "children": [ { "template": "templates/a.json", "name": "Again" } ] } })");
        // Something already in the scene, which a failed load must leave alone.
        write("scenes/keep.json",
              R"({ "objects": [ { "name": "Keeper", "components": [ { "type": "Counter" } ] } ] })");
        // Runs Keeper's load before the test body starts; the tests clear the journal afterwards,
        // so calls logged here do not count against them.
        assets->loadSceneObjects("scenes/keep.json");
    }
};

}  // namespace

TEST_F(AssetBrokenFiles, EachBrokenFileIsRefusedWithAMessageThatPlacesTheFaultAndLeavesNothingBehind) {
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.label);
        // The row for a missing file has no text and loads a path that is never written. The other
        // rows overwrite the same broken.json, so each load sees its own text.
        if (!c.scene.empty()) write("scenes/broken.json", c.scene);
        journal.clear();
        // Taken anew for each row, with Keeper already included.
        const std::size_t before = scene.objectCount();
        try {
            assets->loadSceneObjects(c.load);
            // Records the failure and goes on, so the checks below and the remaining rows still
            // run.
            ADD_FAILURE() << "loaded without complaint";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            expectFault(e, c.file, c.phrase);
            // The parts of the error are compared even when empty; the message is searched for
            // them below only when there is something to find.
            EXPECT_EQ(e.objectPath(), c.object) << what;
            EXPECT_EQ(e.component(), c.component) << what;
            EXPECT_EQ(e.field(), c.field) << what;
            if (!c.object.empty()) {
                EXPECT_NE(what.find("object '" + c.object + "'"), std::string::npos) << what;
            }
            if (!c.field.empty()) {
                EXPECT_NE(what.find("field '" + c.field + "'"), std::string::npos) << what;
            }
            if (c.line) {
                EXPECT_EQ(e.line(), c.line);
                // For the syntax row the message has to contain "scenes/broken.json:3:".
                EXPECT_NE(what.find(c.file + ":" + std::to_string(c.line) + ":"), std::string::npos) << what;
            }
        }
        EXPECT_EQ(scene.objectCount(), before);
        // An ASSERT, because the next line reads the first root and must not do so on an empty
        // list.
        ASSERT_EQ(scene.roots().size(), 1u);
        EXPECT_EQ(scene.roots()[0]->name(), "Keeper");
        // In many rows objects with components stand before the faulty one. An empty journal means
        // that no create call ran for them and no destroy call either, so a failed load is taken
        // back without the components noticing.
        EXPECT_TRUE(journal.empty()) << "callbacks of a failed load ran, first: "
                                     << (journal.empty() ? "" : journal[0]);
    }
}

// Copies a faulty template beneath an existing object. Barn is created before the count is taken
// and so belongs to the expected number; after the failure it must have no child, and no lifecycle
// call may have been logged.
TEST_F(AssetBrokenFiles, AFailedCopyOfATemplateLeavesNothingUnderItsParent) {
    SceneObject& barn = scene.createObject("Barn");
    const std::size_t before = scene.objectCount();
    journal.clear();
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity, meaning no rotation.
    EXPECT_THROW(scene.instantiate(TemplateRef{"templates/bad.json"}, {}, glm::quat(1, 0, 0, 0), &barn.transform()),
                 AssetError);
    EXPECT_EQ(barn.transform().childCount(), 0u);
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_TRUE(journal.empty());
    // The failure is not remembered as a success: the next copy fails the same way.
    EXPECT_THROW(scene.instantiate(TemplateRef{"templates/bad.json"}), AssetError);
}
