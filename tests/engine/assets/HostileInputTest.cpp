// Files written to break the loader: numbers beyond any range and nesting deep enough to exhaust the
// stack. Each must be refused with an AssetError that places the fault, never crash or load quietly.
#include <cmath>
#include <limits>

#include "AssetTestSupport.h"

using namespace assets_test;

namespace {

// times must not be negative: the cast would turn it into an enormous size for reserve.
std::string repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// A scene with one Spawner whose fields are `fields`.
std::string spawnerScene(const std::string& fields) {
    // fields is spliced in as raw JSON after a comma, so it must hold at least one complete key
    // and value.
    return R"({ "objects": [ { "name": "Pen", "components": [ { "type": "Spawner", )" + fields + " } ] } ] }";
}

// A scene whose single object carries `settings` (position, rotation, ...).
std::string objectScene(const std::string& settings) {
    return R"({ "objects": [ { "name": "Pen", )" + settings + " } ] }";
}

// `depth` objects, each the only child of the one before; the deepest carries a Counter.
std::string nestedChildren(int depth) {
    // Each of the depth - 1 wrappers opens two levels of brackets, the scene around them two, and
    // the deepest object with its component three. That makes 2 * depth + 3 levels, or 40,003 for
    // 20,000 objects. depth must be at least 1.
    return R"({ "objects": [ )" + repeat(R"({ "name": "A", "children": [ )", depth - 1) +
           R"({ "name": "A", "components": [ { "type": "Counter" } ] })" + repeat(" ] }", depth - 1) + " ] }";
}

// One file to write and the way its refusal must be reported. A row places its fault either by
// line and column or by field name; field is compared in both cases, so leaving it empty demands
// that the error names none.
struct Hostile {
    const char* label;
    std::string path;  // the file written
    std::string text;
    std::string phrase;        // what the message says
    // For a template this is the template's own file, not the scene that instances it.
    std::string file;          // the file it names
    std::string field = "";    // the field it names, when the fault is in one
    bool placedByLine = false;  // the fault is placed by line and column
};

// A 1 and 400 sevens, about 1.8e400, where the largest double is about 1.8e308. It must stay above
// kHostile, because objects in one file are initialised in the order they are defined.
const std::string kHugeDigits = "1" + std::string(400, '7');

// Numbers past a double and nesting past 256 must be placed by line and column. Numbers that fit a
// double but not their field must name the field: 1e39 and 4e38 exceed the largest float, about
// 3.4e38, and 3000000000 exceeds the largest int, 2147483647, and would become -1294967296 if cut
// to 32 bits. The breed value is 2^64 - 1, which cut the same way reads as -1. The row with the
// long name holds an ordinary type error.
const std::vector<Hostile> kHostile = {
    {"number beyond a double", "scenes/hostile.json", spawnerScene(R"("interval": 1e400)"), "number too large: 1e400",
     "scenes/hostile.json", "", true},
    {"negative number beyond a double", "scenes/hostile.json", spawnerScene(R"("interval": -1e400)"),
     "number too large: -1e400", "scenes/hostile.json", "", true},
    {"400-digit whole number", "scenes/hostile.json", spawnerScene(R"("count": )" + kHugeDigits),
     "number too large: 1777", "scenes/hostile.json", "", true},
    {"number beyond a float", "scenes/hostile.json", spawnerScene(R"("interval": 1e39)"),
     "number out of range for a float", "scenes/hostile.json", "interval"},
    {"vector element beyond a float", "scenes/hostile.json", spawnerScene(R"("offset": [0, -1e39, 0])"),
     "element 1: number out of range for a float", "scenes/hostile.json", "offset"},
    {"position beyond a float", "scenes/hostile.json", objectScene(R"("position": [1e300, 0, 0])"),
     "number out of range for a float", "scenes/hostile.json", "position"},
    {"Euler angle beyond a float", "scenes/hostile.json", objectScene(R"("rotation": [0, 4e38, 0])"),
     "number out of range for a float", "scenes/hostile.json", "rotation"},
    {"whole number beyond an int", "scenes/hostile.json", spawnerScene(R"("count": 3000000000)"),
     "whole number out of range", "scenes/hostile.json", "count"},
    {"list of whole numbers beyond an int", "scenes/hostile.json",
     spawnerScene(R"("weights": [1, -3000000000])"), "whole number out of range", "scenes/hostile.json",
     "weights[1]"},
    {"enum number wrapping round to -1", "scenes/hostile.json", spawnerScene(R"("breed": 18446744073709551615)"),
     "out of range", "scenes/hostile.json", "breed"},
    {"60,000 nested arrays in a field", "scenes/hostile.json",
     spawnerScene(R"("weights": )" + std::string(60000, '[') + std::string(60000, ']')), "nested deeper than 256",
     "scenes/hostile.json", "", true},
    {"20,000 nested children", "scenes/hostile.json", nestedChildren(20000), "nested deeper than 256",
     "scenes/hostile.json", "", true},
    {"bad field on an object with a 100,000-letter name", "scenes/hostile.json",
     R"({ "objects": [ { "name": ")" + std::string(100000, 'x') +
         R"(", "components": [ { "type": "Spawner", "interval": "x" } ] } ] })",
     "expected a number", "scenes/hostile.json", "interval"},
    {"nesting inside a template", "templates/deep.json",
     R"({ "root": { "name": "Deep", "components": [ { "type": "Spawner", "main": )" + repeat(R"({ "name": )", 300) +
         "\"x\"" + repeat(" }", 300) + " } ] } }",
     "nested deeper than 256", "templates/deep.json", "", true},
    {"number beyond a double in a template", "templates/deep.json",
     R"({ "root": { "name": "Deep", "position": [0, 0, 2e308] } })", "number too large: 2e308", "templates/deep.json",
     "", true},
    {"number beyond a float in a template", "templates/deep.json",
     R"({ "root": { "name": "Deep", "components": [ { "type": "Spawner", "interval": 1e39 } ] } })",
     "number out of range for a float", "templates/deep.json", "interval"},
};

class AssetHostileFiles : public AssetTest {
protected:
    AssetHostileFiles() {
        write("scenes/keep.json", R"({ "objects": [ { "name": "Keeper" } ] })");
        write("scenes/instance.json", R"({ "objects": [ { "template": "templates/deep.json", "name": "D" } ] })");
        assets->loadSceneObjects("scenes/keep.json");
    }
};

TEST_F(AssetHostileFiles, HostileNumbersAndNestingAreRefusedWithTheirPlace) {
    for (const Hostile& c : kHostile) {
        SCOPED_TRACE(c.label);
        // The scene rows share one path and the template rows another, so this replaces the text
        // of an earlier row. A loader that answered from an old read would report the wrong fault.
        write(c.path, c.text);
        const std::size_t before = scene.objectCount();
        try {
            assets->loadSceneObjects(c.path.starts_with("templates/") ? "scenes/instance.json" : c.path);
            ADD_FAILURE() << "loaded without complaint";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            expectFault(e, c.file, c.phrase);
            EXPECT_EQ(e.field(), c.field) << what;
            if (c.placedByLine) {
                EXPECT_GT(e.line(), 0) << what;
                EXPECT_GT(e.column(), 0) << what;
            }
            // This matters most for the 100,000-letter name: the message has to place the fault
            // without quoting the name in full.
            EXPECT_LT(what.size(), 600u) << "the message quotes the whole hostile value";
        }
        // A failed load must not leave part of its objects behind.
        EXPECT_EQ(scene.objectCount(), before);
    }
}

// On the third line, after four spaces, "position" fills columns 5 to 14, the colon is 15, the
// bracket 17, the 0 and its comma 18 and 19, and 1e999 begins at 21. Lines and columns both count
// from 1.
TEST_F(AssetHostileFiles, TheLineAndColumnOfAHugeNumberPointAtIt) {
    write("scenes/hostile.json", "{ \"objects\": [\n  { \"name\": \"Pen\",\n    \"position\": [0, 1e999, 0] } ] }");
    try {
        assets->loadSceneObjects("scenes/hostile.json");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.column(), 21);
        EXPECT_EQ(std::string(e.what()).rfind("scenes/hostile.json:3:21: number too large: 1e999", 0), 0u)
            << e.what();
    }
}

TEST_F(AssetHostileFiles, NestingJustInsideTheLimitsLoads) {
    // 120 objects deep is 241 levels of brackets: legal, and loaded without trouble.
    write("scenes/deep.json", nestedChildren(120));
    // The 241 levels reach the deepest object's own brace; its component list and Counter make
    // 243, still under 256. The 120 objects also stay under the separate limit of 128.
    const auto roots = assets->loadSceneObjects("scenes/deep.json");
    ASSERT_EQ(roots.size(), 1u);
    const Transform* t = &roots[0]->transform();
    int depth = 1;
    while (t->childCount() == 1) {
        t = &t->child(0);
        ++depth;
    }
    EXPECT_EQ(depth, 120);
    EXPECT_NE(t->object().getComponent<Counter>(), nullptr);
    // Brackets in strings and comments are not nesting.
    write("scenes/quoted.json", "// [[[[ {{{{\n" + spawnerScene(R"("label": ")" + std::string(1000, '[') + "\"") +
                                    "/* " + std::string(1000, '{') + " */");
    // Each run of 1,000 is well past 256, so a count that did not skip strings and comments would
    // refuse this file.
    EXPECT_EQ(assets->loadSceneObjects("scenes/quoted.json").size(), 1u);
}

// Four numbers give a quaternion, where three give Euler angles. 3e38 fits a float, but its square
// does not, and neither does the length of 6e38, so a plain normalise in floats would overflow.
// The right result for each part is 3e38 / 6e38 = 0.5.
TEST_F(AssetHostileFiles, AQuaternionWithHugeComponentsIsStillAUnitRotation) {
    write("scenes/turned.json", objectScene(R"("rotation": [3e38, 3e38, 3e38, 3e38])"));
    const auto roots = assets->loadSceneObjects("scenes/turned.json");
    ASSERT_EQ(roots.size(), 1u);
    const glm::quat q = roots[0]->transform().localRotation();
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_NEAR(q.w, 0.5f, 1e-5f);
}

// Template instances nest objects across files, where no single file's brackets show the depth.
TEST_F(AssetHostileFiles, ObjectTreesTooDeepThroughTemplatesAreRefused) {
    // Four templates, each 40 objects deep, each holding the next at its bottom: 160 deep in all.
    for (int i = 0; i < 4; ++i) {
        const std::string bottom = i == 3 ? R"({ "name": "End" })"
                                          : R"({ "template": "templates/t)" + std::to_string(i + 1) + R"(.json" })";
        // With 39 wrappers and the bottom, a file has only 80 levels of brackets, far from 256, so
        // the limit on objects has to catch this.
        write("templates/t" + std::to_string(i) + ".json",
              R"({ "root": )" + repeat(R"({ "name": "L", "children": [ )", 39) + bottom + repeat(" ] }", 39) + " }");
    }
    write("scenes/tall.json", R"({ "objects": [ { "template": "templates/t0.json", "name": "Tall" } ] })");
    const std::size_t before = scene.objectCount();
    try {
        assets->loadSceneObjects("scenes/tall.json");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("objects nested more than 128 deep"), std::string::npos) << e.what();
        // The first three files put 3 * 39 = 117 objects above t3, so the first one beyond 128
        // falls among t3's own 40, and the fault is placed there.
        EXPECT_EQ(e.file(), "templates/t3.json") << e.what();
    }
    EXPECT_EQ(scene.objectCount(), before);

    // A chain of seventeen templates, each inside the next, is refused before it is read through.
    for (int i = 0; i < 17; ++i) {
        // One wrapper per file keeps the tree far below 128 objects, which leaves the limit on
        // templates to refuse it.
        const std::string inner = i == 16 ? R"({ "name": "End" })"
                                          : R"({ "template": "templates/c)" + std::to_string(i + 1) + R"(.json" })";
        write("templates/c" + std::to_string(i) + ".json",
              R"({ "root": { "name": "C", "children": [ )" + inner + " ] } }");
    }
    write("scenes/chain.json", R"({ "objects": [ { "template": "templates/c0.json" } ] })");
    try {
        assets->loadSceneObjects("scenes/chain.json");
        ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("templates nested more than 16 deep: templates/c0.json -> "),
                  std::string::npos)
            << e.what();
        // c15 is the sixteenth template and the last allowed; the fault is placed at its reference
        // to c16.
        EXPECT_EQ(e.file(), "templates/c15.json") << e.what();
    }
}

// readBuildList takes no path and reads scenes/build.json, so each case is written there. The last
// case is valid JSON with a number where a path belongs.
TEST_F(AssetHostileFiles, TheBuildListIsHeldToTheSameLimits) {
    const struct {
        std::string text;
        std::string phrase;
    } cases[] = {
        {R"({ "scenes": [ )" + std::string(100000, '[') + std::string(100000, ']') + " ] }", "nested deeper than 256"},
        {R"({ "scenes": [ 1e400 ] })", "number too large"},
        {R"({ "scenes": [ 5 ] })", "expected a scene path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        write("scenes/build.json", c.text);
        try {
            assets->readBuildList();
            ADD_FAILURE() << "read";
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file(), "scenes/build.json");
            EXPECT_NE(std::string(e.what()).find(c.phrase), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// The range checks are for text; a live value that has run off to infinity is copied as it is.
TEST_F(AssetHostileFiles, AClonedObjectKeepsInfiniteAndNaNValues) {
    SceneObject& original = scene.createObject("Runaway");
    Spawner& s = original.addComponent<Spawner>();
    // JSON has no way to write infinity or NaN, so a clone that went by way of JSON text could not
    // keep these values.
    s.interval = std::numeric_limits<float>::infinity();
    s.offset = glm::vec3(std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 1.0f);
    SceneObject* copy = scene.clone(original);
    ASSERT_NE(copy, nullptr);
    const Spawner* c = copy->getComponent<Spawner>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(std::isinf(c->interval) && c->interval > 0);
    // NaN is unequal even to itself, so EXPECT_EQ would fail on a faithful copy.
    EXPECT_TRUE(std::isnan(c->offset.x));
    EXPECT_TRUE(std::isinf(c->offset.y) && c->offset.y < 0);
    EXPECT_EQ(c->offset.z, 1.0f);
}

}  // namespace
