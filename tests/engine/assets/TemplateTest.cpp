/*
 * Builds scene objects from JSON templates and checks where their references end up and which
 * override wins. A test writes template files into its assets folder, then makes copies either by
 * loading a scene file that names them or by calling scene.instantiate with a TemplateRef. The
 * copies are read back through their live components: Counter and Spawner hold references written
 * as paths, and those paths must lead to parts of the right copy. Template files have to be
 * written before the first load that needs them, since a parsed template is kept and later changes
 * to its file are not picked up.
 */
#include <glm/gtc/quaternion.hpp>

#include "AssetTestSupport.h"
#include "engine/scene/Angles.h"

using namespace assets_test;

namespace {
class AssetTemplates : public AssetTest {};
}  // namespace

namespace {

// Every reference inside points at the template's own parts: "" and "." are the root.
const char* kSheep = R"json({
  "root": {
    "name": "Sheep", "tag": "Animal",
    "components": [
      { "type": "Counter", "value": 1, "owner": "Body/Head" },
      { "type": "Counter", "value": 2, "next": "." }
    ],
    "children": [
      { "name": "Body", "children": [
        { "name": "Head", "components": [ { "type": "Spawner", "count": 1, "target": ".", "counter": "" } ] }
      ] },
      { "name": "Lock", "components": [ { "type": "Counter" } ] }
    ]
  }
})json";

// A template holding a copy of another, with an override that points into this template.
const char* kFlock = R"json({
  "root": {
    "name": "Flock",
    "components": [ { "type": "Spawner", "target": "Lead/Body/Head" } ],
    "children": [
      { "template": "templates/sheep.json", "name": "Lead", "position": [0, 0, 4],
        "overrides": [ { "object": "Body/Head", "component": "Spawner", "fields": { "target": "." } } ] }
    ]
  }
})json";

// A template whose root is itself a copy of another template.
const char* kBlackSheep = R"json({
  "root": { "template": "templates/sheep.json", "name": "BlackSheep",
            "overrides": [ { "component": "Counter", "fields": { "value": 50 } } ] }
})json";

// Gives null when the copy has no Body/Head, so callers that use the result directly rely on the
// sheep's hierarchy being intact.
Spawner* headSpawner(SceneObject& sheep) {
    Transform* head = sheep.transform().find("Body/Head");
    return head ? head->object().getComponent<Spawner>() : nullptr;
}

}  // namespace

// Dolly and a plain copy come from the same file, so an override that leaked into the shared
// description would show in the plain one.
TEST_F(AssetTemplates, InstancesTakeOverridesAndMayPointAtSceneObjects) {
    write("templates/sheep.json", kSheep);
    write("scenes/ranch.json", R"json({ "objects": [
      { "name": "Yard", "children": [ { "name": "Gate" } ] },
      { "template": "templates/sheep.json", "name": "Dolly", "position": [5, 0, 0], "tag": "Star",
        "overrides": [
          { "object": "Body/Head", "component": "Spawner", "fields": { "count": 9, "target": "Yard/Gate" } },
          { "component": "Counter", "index": 1, "fields": { "value": 20 } },
          { "object": "Lock", "active": false },
          { "object": "Lock", "component": "Counter", "enabled": false }
        ] },
      { "template": "templates/sheep.json" }
    ] })json");
    assets->loadSceneObjects("scenes/ranch.json");

    // The second copy gives no name and keeps the template's, while Dolly's was replaced, so
    // looking up Sheep finds the plain one.
    SceneObject* dolly = scene.find("Dolly");
    SceneObject* plain = scene.find("Sheep");
    ASSERT_TRUE(dolly && plain);
    EXPECT_EQ(dolly->tag(), "Star");
    EXPECT_EQ(plain->tag(), "Animal");
    EXPECT_EQ(dolly->transform().localPosition(), glm::vec3(5, 0, 0));

    Spawner* head = headSpawner(*dolly);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->count, 9);
    EXPECT_EQ(head->countAtCreate, 9);  // overrides are in place before onCreate
    // A path in a scene file's override is looked up in the scene, which is how a part of the copy
    // can point at an object outside it.
    EXPECT_EQ(head->target.get(), scene.find("Yard/Gate"));
    EXPECT_EQ(head->counter.get(), dolly->getComponent<Counter>());  // not overridden: still its own

    const auto counters = dolly->getComponents<Counter>();
    ASSERT_EQ(counters.size(), 2u);
    // Index 1 picks the second Counter on the root. The first must keep its 1, so an override that
    // ignored the index would fail here.
    EXPECT_EQ(counters[0]->value, 1);
    EXPECT_EQ(counters[1]->value, 20);
    EXPECT_EQ(counters[0]->owner.get(), &dolly->transform().find("Body/Head")->object());
    // The path names an object but the field wants a component: "." leads to the root and its
    // first Counter is taken, so the second Counter points at the first and not at itself.
    EXPECT_EQ(counters[1]->next.get(), counters[0]);

    SceneObject& lock = dolly->transform().find("Lock")->object();
    // Two separate overrides hit Lock: one clears the object's own active flag, the other the
    // component's enabled flag.
    EXPECT_FALSE(lock.activeSelf());
    EXPECT_FALSE(lock.getComponent<Counter>()->enabled());

    // The other copy is untouched by Dolly's overrides and points into itself.
    Spawner* plainHead = headSpawner(*plain);
    EXPECT_EQ(plainHead->count, 1);
    EXPECT_EQ(plainHead->target.get(), plain);
    EXPECT_EQ(plainHead->counter.get(), plain->getComponent<Counter>());
    EXPECT_EQ(plain->getComponents<Counter>()[1]->value, 2);
    EXPECT_TRUE(plain->transform().find("Lock")->object().activeSelf());
    EXPECT_EQ(assets->templateCount(), 1u);
}

// Three files touch the same Spawner: sheep.json sets count 1 and a target, flock.json redirects
// the target, and the scene sets count 4. A field that an outer file does not mention keeps the
// value from further in.
TEST_F(AssetTemplates, NestedTemplatesResolveEachOverrideInItsOwnFile) {
    write("templates/sheep.json", kSheep);
    write("templates/flock.json", kFlock);
    write("templates/blacksheep.json", kBlackSheep);
    write("scenes/ranch.json", R"json({ "objects": [
      { "template": "templates/flock.json",
        "overrides": [ { "object": "Lead/Body/Head", "component": "Spawner", "fields": { "count": 4 } } ] }
    ] })json");
    assets->loadSceneObjects("scenes/ranch.json");

    SceneObject* flock = scene.find("Flock");
    ASSERT_NE(flock, nullptr);
    SceneObject& lead = flock->transform().find("Lead")->object();
    EXPECT_EQ(lead.transform().localPosition(), glm::vec3(0, 0, 4));
    // Flock's own Spawner reaches into the nested copy, so Lead's children must exist by the time
    // this path is looked up.
    EXPECT_EQ(flock->getComponent<Spawner>()->target.get(), &lead.transform().find("Body/Head")->object());
    Spawner* head = headSpawner(lead);
    EXPECT_EQ(head->target.get(), flock);  // flock.json's "." is the flock, not the sheep
    EXPECT_EQ(head->count, 4);             // the scene's override comes last
    EXPECT_EQ(head->counter.get(), lead.getComponent<Counter>());

    // Only the path is set here and the scene file did not name this template, so instantiate has
    // to get it loaded by itself.
    SceneObject* black = scene.instantiate(TemplateRef{"templates/blacksheep.json"});
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->name(), "BlackSheep");
    // An override without an object applies to the root, and without an index to the first
    // Counter, so 1 becomes 50.
    EXPECT_EQ(black->getComponent<Counter>()->value, 50);
    EXPECT_EQ(headSpawner(*black)->target.get(), black);
}

TEST_F(AssetTemplates, EachInstantiatedCopyPointsIntoItself) {
    write("templates/sheep.json", kSheep);
    SceneObject& barn = scene.createObject("Barn");
    // The barn is moved and turned so that a position taken as local to the parent would land
    // somewhere other than (1, 2, 3).
    barn.transform().setPosition({10, 0, 0});
    barn.transform().setEulerAngles({0, 90, 0});
    TemplateRef sheep{"templates/sheep.json"};
    assets->resolveTemplate(sheep);
    ASSERT_NE(sheep.data, nullptr);

    const glm::quat facing = angles::fromEuler({0, 30, 0});
    SceneObject* a = scene.instantiate(sheep, {1, 2, 3}, facing, &barn.transform());
    // Taken between the two instantiate calls, so that only the first copy's creations are
    // counted.
    const auto createsOfA = countCalls("create");
    SceneObject* b = scene.instantiate(sheep, {-4, 0, 0});
    ASSERT_TRUE(a && b && a != b);

    EXPECT_EQ(a->transform().parent(), &barn.transform());
    EXPECT_NEAR(glm::distance(a->transform().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(a->transform().rotation(), facing)), 0.9999f);
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().position(), glm::vec3(-4, 0, 0));

    for (SceneObject* copy : {a, b}) {
        Spawner* head = headSpawner(*copy);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->target.get(), copy);
        EXPECT_EQ(head->counter.get(), copy->getComponent<Counter>());
        EXPECT_EQ(copy->getComponent<Counter>()->owner.get(), &copy->transform().find("Body/Head")->object());
    }
    // Four components per copy, each created before any of its copy was enabled.
    EXPECT_EQ(createsOfA, 4);
    // std::find stops at the first match, which belongs to copy a. Lock's Counter comes last in
    // the template and the root's Counters first, so creating and enabling part by part would put
    // these two entries the other way round.
    EXPECT_LT(std::find(journal.begin(), journal.end(), "Lock.Counter:create") - journal.begin(),
              std::find(journal.begin(), journal.end(), "Sheep.Counter:enable") - journal.begin());

    // Parsed once: later copies are built from the kept description, not from the file.
    write("templates/sheep.json", "this is no longer JSON");
    SceneObject* c = scene.instantiate(TemplateRef{"templates/sheep.json"});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(headSpawner(*c)->target.get(), c);
    EXPECT_EQ(assets->templateCount(), 1u);
}
