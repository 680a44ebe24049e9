/*
 * Checks what a scene file turns into once loaded, and the order in which its components are
 * brought to life. The loading tests write their files, load the scene through assets and read the
 * live objects back by path, while the shared journal gives the order of the create and enable
 * callbacks. Templates are written before the scene that names them is loaded. The last test
 * leaves files alone and checks the registry, which maps the type names used in scenes to
 * component classes and back.
 */
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "AssetTestSupport.h"
#include "engine/scene/Angles.h"

using namespace assets_test;

namespace {
class AssetSceneLoad : public AssetTest {};
}  // namespace

namespace {

// References are written before and after the objects they name, and across the top-level objects.
const char* kYard = R"json(
// The yard of the round trip: every field kind, transforms, tags, switches and a hierarchy.
{
  "objects": [
    {
      "name": "Yard",
      "tag": "Ground",
      "position": [1, 2, 3],
      "rotation": [0, 90, 0],
      "scale": [2, 2, 2],
      "children": [
        {
          "name": "Pen1",
          "components": [
            {
              "type": "Spawner",
              "count": 7, "interval": 0.5, "label": "sheep pen", "loud": true,
              "area": [4, 5], "offset": [1, 0, -1], "colour": "#ff800080",
              "breed": "Cow",
              "target": "Fields/Gate",
              "counter": "Yard/Tally",
              "weights": [3, 1, 2],
              "pens": [ { "name": "north", "weight": 2.5, "spot": "Fields" }, { "name": "south" } ],
              "main": { "name": "home", "spot": "Yard/Pen1" },
              "spawn": "templates/lamb.json"
            }
          ]
        },
        { "name": "Tally", "components": [ { "type": "Counter", "value": 3, "next": "Yard/Tally", "owner": null } ] },
        { "name": "Shed", "active": false, "components": [ { "type": "Counter" } ] }
      ]
    },
    {
      "name": "Fields",
      "components": [ { "type": "Spawner", "breed": 2, "colour": [0.1, 0.2, 0.3, 0.4], "spawn": null } ],
      "children": [
        { "name": "Gate", "tag": "Door", "components": [ { "type": "Counter", "enabled": false, "value": 1 } ] }
      ]
    }
  ]
}
)json";

// Both q and -q stand for one rotation, so only the size of the dot product counts.
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.9999f; }

// Gives the position of the first matching entry, or -1 when there is none, which the tests take
// as proof that a callback did not run.
int indexOf(const std::string& entry) {
    auto it = std::find(journal.begin(), journal.end(), entry);
    return it == journal.end() ? -1 : static_cast<int>(it - journal.begin());
}

}  // namespace

TEST_F(AssetSceneLoad, SceneFileLoadsObjectsTransformsAndEveryKindOfField) {
    write("templates/lamb.json", R"({ "root": { "name": "Lamb" } })");
    write("scenes/yard.json", kYard);
    // Pen1 refers to Yard/Tally and Fields/Gate, which both come further down, so its references
    // can only be resolved once those objects exist.
    const auto roots = assets->loadSceneObjects("scenes/yard.json");

    ASSERT_EQ(roots.size(), 2u);
    SceneObject* yard = scene.find("Yard");
    SceneObject* fields = scene.find("Fields");
    ASSERT_TRUE(yard && fields);
    // Only top-level objects are returned, in file order.
    EXPECT_EQ(roots[0], yard);
    EXPECT_EQ(roots[1], fields);
    EXPECT_EQ(yard->tag(), "Ground");
    EXPECT_EQ(fields->tag(), "Untagged");
    EXPECT_EQ(yard->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(sameRotation(yard->transform().localRotation(), angles::fromEuler({0, 90, 0})));
    EXPECT_EQ(yard->transform().localScale(), glm::vec3(2));
    ASSERT_EQ(yard->transform().childCount(), 3u);
    EXPECT_EQ(yard->transform().child(0).object().name(), "Pen1");
    EXPECT_EQ(yard->transform().child(2).object().name(), "Shed");

    SceneObject* pen = scene.find("Yard/Pen1");
    SceneObject* tally = scene.find("Yard/Tally");
    SceneObject* gate = scene.find("Fields/Gate");
    ASSERT_TRUE(pen && tally && gate);
    auto* s = pen->getComponent<Spawner>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 7);
    EXPECT_FLOAT_EQ(s->interval, 0.5f);
    EXPECT_EQ(s->label, "sheep pen");
    EXPECT_TRUE(s->loud);
    EXPECT_EQ(s->area, glm::vec2(4, 5));
    EXPECT_EQ(s->offset, glm::vec3(1, 0, -1));
    // The digits of #ff800080 are read in pairs as red, green, blue and alpha: ff is 255 / 255 =
    // 1, 80 is 128 / 255 and 00 is 0.
    EXPECT_FLOAT_EQ(s->colour.x, 1.0f);
    EXPECT_FLOAT_EQ(s->colour.y, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(s->colour.z, 0.0f);
    EXPECT_FLOAT_EQ(s->colour.w, 128.0f / 255.0f);
    EXPECT_EQ(s->breed, Breed::Cow);
    EXPECT_EQ(s->target.get(), gate);  // named before Fields exists in the file
    // The path in the file names an object; a field of component type receives that object's
    // Counter.
    EXPECT_EQ(s->counter.get(), tally->getComponent<Counter>());
    EXPECT_EQ(s->weights, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(s->pens.size(), 2u);
    EXPECT_EQ(s->pens[0].name, "north");
    EXPECT_FLOAT_EQ(s->pens[0].weight, 2.5f);
    EXPECT_EQ(s->pens[0].spot.get(), fields);
    EXPECT_EQ(s->pens[1].name, "south");
    EXPECT_FLOAT_EQ(s->pens[1].weight, 1.0f);  // absent keys keep the default
    EXPECT_TRUE(s->pens[1].spot.isNull());
    EXPECT_EQ(s->main.spot.get(), pen);
    EXPECT_EQ(s->spawn.path, "templates/lamb.json");
    EXPECT_NE(s->spawn.data, nullptr);
    EXPECT_EQ(s->countAtCreate, 7);  // fields are set before onCreate
    // The reference, too, was resolved before onCreate ran, although Tally comes after Pen1 in the
    // file.
    EXPECT_TRUE(s->counterAtCreate);

    auto* fs = fields->getComponent<Spawner>();
    ASSERT_NE(fs, nullptr);
    // An enum may be written by name, as Pen1 does with Cow, or by number, as the 2 here.
    EXPECT_EQ(fs->breed, Breed::Pig);
    EXPECT_EQ(fs->colour, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_TRUE(fs->spawn.empty());
    EXPECT_EQ(fs->count, 1);  // untouched defaults

    auto* t = tally->getComponent<Counter>();
    EXPECT_EQ(t->value, 3);
    // Tally's next names Tally itself: a reference may lead back to its own component.
    EXPECT_EQ(t->next.get(), t);
    EXPECT_TRUE(t->owner.isNull());

    EXPECT_EQ(gate->tag(), "Door");
    EXPECT_FALSE(gate->getComponent<Counter>()->enabled());
    EXPECT_NE(indexOf("Gate.Counter:create"), -1);
    // Being disabled holds back enable but not create.
    EXPECT_EQ(indexOf("Gate.Counter:enable"), -1);

    SceneObject* shed = scene.find("Yard/Shed");
    EXPECT_FALSE(shed->activeSelf());
    EXPECT_NE(indexOf("Shed.Counter:create"), -1);  // created although switched off
    EXPECT_EQ(indexOf("Shed.Counter:enable"), -1);
}

// A refers forward to B, B refers back to A, and a template instance stands between them, so the
// template's component must join the same batch. If each object were enabled as soon as it was
// built, A's enable would come ahead of B's create.
TEST_F(AssetSceneLoad, EveryComponentOfALoadIsCreatedBeforeAnyIsEnabled) {
    write("templates/lamb.json", R"({ "root": { "name": "Lamb", "components": [ { "type": "Counter" } ] } })");
    write("scenes/yard.json", R"({ "objects": [
        { "name": "A", "components": [ { "type": "Counter", "next": "B" } ] },
        { "template": "templates/lamb.json" },
        { "name": "B", "components": [ { "type": "Counter" }, { "type": "Spawner", "counter": "A" } ] }
    ] })");
    assets->loadSceneObjects("scenes/yard.json");

    // One Counter each on A and Lamb, and a Counter and a Spawner on B. The counts are asserted
    // first because without entries the two indexes below would stay at -1.
    ASSERT_EQ(countCalls("create"), 4);
    ASSERT_EQ(countCalls("enable"), 4);
    int lastCreate = -1;
    int firstEnable = -1;
    for (int i = 0; i < static_cast<int>(journal.size()); ++i) {
        if (journal[i].ends_with(":create")) lastCreate = i;
        if (journal[i].ends_with(":enable") && firstEnable < 0) firstEnable = i;
    }
    EXPECT_LT(lastCreate, firstEnable);
    EXPECT_TRUE(scene.find("B")->getComponent<Spawner>()->counterAtCreate);
}

TEST_F(AssetSceneLoad, RegistryKnowsTypesByTheirRegisteredName) {
    EXPECT_TRUE(registry.has("Spawner"));
    EXPECT_FALSE(registry.has("Teleporter"));
    EXPECT_EQ(registry.create("Teleporter"), nullptr);
    auto made = registry.create("Counter");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Counter*>(made.get()), nullptr);
    EXPECT_EQ(registry.nameOf(*made), "Counter");
    EXPECT_EQ(registry.nameOf(Unlisted()), "");
    // A type and a name can each be registered only once. Here the name Tally is free but Counter
    // is already known; on the next line Unlisted is new but its name is taken.
    EXPECT_THROW(registry.add<Counter>("Tally"), std::invalid_argument);
    EXPECT_THROW(registry.add<Unlisted>("Counter"), std::invalid_argument);
}
