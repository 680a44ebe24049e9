/*
 * Checks how a live object tree is duplicated in the scene: its fields as they stand now, its
 * references, its placement and its callbacks. The fixture loads the scene text through assets and
 * keeps pointers to three of the objects; the tests clone Herd, some after changing the live tree,
 * and read the copy back. Component callbacks are recorded as text in a shared journal, which is
 * emptied just before a clone whose callbacks are to be counted.
 */
#include <glm/gtc/quaternion.hpp>

#include "AssetTestSupport.h"

using namespace assets_test;

namespace {

const char* kPen = R"json({ "objects": [
  { "name": "Post", "components": [ { "type": "Counter", "value": 5 } ] },
  { "name": "Barn", "position": [10, 0, 0], "rotation": [0, 180, 0], "scale": [0.5, 0.5, 0.5] },
  { "name": "Pen", "position": [1, 0, 0], "children": [
    { "name": "Herd", "position": [2, 0, 0], "rotation": [0, 45, 0], "scale": [2, 2, 2],
      "components": [
        { "type": "Spawner", "count": 3, "target": "Pen/Herd/Calf", "counter": "Pen/Herd/Calf",
          "main": { "name": "m", "spot": "Post" }, "pens": [ { "spot": "Pen/Herd" } ], "spawn": "templates/lamb.json" },
        { "type": "Counter", "value": 1, "next": "Post", "owner": "Pen" }
      ],
      "children": [
        { "name": "Calf", "active": false, "position": [0, 1, 0], "components": [
          { "type": "Counter", "value": 2, "next": "Pen/Herd", "owner": "Pen/Herd" },
          { "type": "Counter", "value": 3 }
        ] }
      ] }
  ] }
] })json";

class AssetClone : public AssetTest {
protected:
    // The template is written before the load because Herd's Spawner names it in spawn, and its
    // data is expected to be there.
    AssetClone() {
        write("templates/lamb.json", R"({ "root": { "name": "Lamb" } })");
        write("scenes/pen.json", kPen);
        assets->loadSceneObjects("scenes/pen.json");
        herd = scene.find("Pen/Herd");
        calf = scene.find("Pen/Herd/Calf");
        post = scene.find("Post");
    }
    SceneObject* herd = nullptr;
    SceneObject* calf = nullptr;
    SceneObject* post = nullptr;
};

void expectSamePlacement(const Transform& a, const Transform& b) {
    EXPECT_NEAR(glm::distance(a.position(), b.position()), 0.0f, 1e-4f);
    // A quaternion and its negative are the same turn, hence the abs. The limit lets through about
    // 2 * acos(0.9999) = 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(a.rotation(), b.rotation())), 0.9999f);
    EXPECT_NEAR(glm::distance(a.lossyScale(), b.lossyScale()), 0.0f, 1e-5f);
}

}  // namespace

TEST_F(AssetClone, CopiesCurrentFieldsRemapsInsideReferencesAndKeepsOutsideOnes) {
    // Live changes since the load, including a reference to the second of two components.
    auto* spawner = herd->getComponent<Spawner>();
    spawner->count = 11;
    spawner->label = "changed";
    spawner->breed = Breed::Pig;
    spawner->weights = {4, 5};
    const auto calfCounters = calf->getComponents<Counter>();
    // A path such as Pen/Herd/Calf does not say which of Calf's two Counters is meant. Pointing at
    // the second shows whether the copy finds its counterpart or just takes the first.
    spawner->counter = calfCounters[1];
    calfCounters[0]->value = 12;
    herd->getComponent<Counter>()->setEnabled(false);
    journal.clear();

    SceneObject* copy = scene.clone(*herd);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, herd);
    EXPECT_EQ(copy->name(), "Herd");
    EXPECT_EQ(copy->transform().parent(), herd->transform().parent());  // beside the original
    expectSamePlacement(copy->transform(), herd->transform());

    ASSERT_EQ(copy->transform().childCount(), 1u);
    SceneObject& copyCalf = copy->transform().child(0).object();
    EXPECT_FALSE(copyCalf.activeSelf());
    EXPECT_EQ(copyCalf.transform().localPosition(), glm::vec3(0, 1, 0));

    auto* s = copy->getComponent<Spawner>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 11);
    // Eleven rather than the file's 3 means the live fields were in place before the copy's
    // onCreate ran.
    EXPECT_EQ(s->countAtCreate, 11);
    EXPECT_EQ(s->label, "changed");
    EXPECT_EQ(s->breed, Breed::Pig);
    EXPECT_EQ(s->weights, (std::vector<int>{4, 5}));
    EXPECT_EQ(s->target.get(), &copyCalf);                              // inside: remapped
    EXPECT_EQ(s->counter.get(), copyCalf.getComponents<Counter>()[1]);  // the same one of the two
    EXPECT_EQ(s->pens.at(0).spot.get(), copy);                          // inside, from a list
    EXPECT_EQ(s->main.spot.get(), post);                                // outside: kept
    EXPECT_EQ(s->spawn.path, "templates/lamb.json");
    EXPECT_NE(s->spawn.data, nullptr);

    auto* c = copy->getComponent<Counter>();
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->next.get(), post->getComponent<Counter>());
    EXPECT_EQ(c->owner.get(), scene.find("Pen"));

    const auto cc = copyCalf.getComponents<Counter>();
    ASSERT_EQ(cc.size(), 2u);
    EXPECT_EQ(cc[0]->value, 12);
    EXPECT_EQ(cc[1]->value, 3);
    EXPECT_EQ(cc[0]->next.get(), c);
    EXPECT_EQ(cc[0]->owner.get(), copy);

    // The original is left as it was.
    EXPECT_EQ(spawner->target.get(), calf);
    EXPECT_EQ(calfCounters[0]->owner.get(), herd);

    // One batch: all four created, then only the enabled one on an active object switched on.
    EXPECT_EQ(countCalls("create"), 4);
    // Calf is inactive, which holds back its two Counters, and Herd's Counter was disabled above;
    // of the four, that leaves the Spawner.
    EXPECT_EQ(countCalls("enable"), 1);
    EXPECT_EQ(journal.back(), "Herd.Spawner:enable");
}

// Herd stands at x = 1 + 2 = 3 in the world, with scale 2 and a turn of 45 degrees. Barn is at x =
// 10, with scale 0.5 and a turn of 180, so the copy needs a local x of 14, a local scale of 4 and
// a turn of -135. Keeping the local values would put it at x = 10 - 1 = 9.
TEST_F(AssetClone, UnderAnotherParentTheCopyKeepsItsWorldPlacement) {
    SceneObject* barn = scene.find("Barn");
    SceneObject* copy = scene.clone(*herd, &barn->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &barn->transform());
    expectSamePlacement(copy->transform(), herd->transform());
}

TEST_F(AssetClone, AComponentOfAnUnregisteredTypeCannotBeCloned) {
    calf->addComponent<Unlisted>();
    journal.clear();
    const std::size_t before = scene.objectCount();
    try {
        scene.clone(*herd);
        ADD_FAILURE() << "cloned";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.component(), "Unlisted");
        // The path starts at the cloned object, so Pen is not part of it.
        EXPECT_EQ(e.objectPath(), "Herd/Calf");
        EXPECT_NE(std::string(e.what()).find("not registered"), std::string::npos) << e.what();
    }
    // The refusal leaves no trace: no extra object, and no callback even for Herd's registered
    // components.
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_TRUE(journal.empty());
}
