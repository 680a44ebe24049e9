// Models in a scene: shared meshes, the split into still and posed parts, culling, and poses taken
// from the object's animation state.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/anim/StateGraphLibrary.h"
#include "engine/anim/StateMachine.h"
#include "engine/render/InstanceCollector.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/ModelSystem.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// Makes an object with a model on it and returns the model, so a test can set further fields in
// the same statement. The parts are set before anything asks for the mesh.
Model& addModel(Scene& scene, const std::vector<ModelPart>& parts, glm::vec3 at, const std::string& name = "m") {
    SceneObject& o = scene.createObject(name);
    o.transform().setPosition(at);
    Model& m = o.addComponent<Model>();
    m.parts = parts;
    return m;
}

// A camera at (10, 8, 0) looking toward -x and down, as the game's camera looks at the yard.
InstanceCollector::View yardView(const Frustum* shadow = nullptr) {
    // The 9:16 picture is taller than wide: 50 degrees from top to bottom leaves only about 29
    // from side to side, which is what puts far-off z positions out of view. The shadow frustum is
    // kept as a pointer, so it has to outlive the collect call.
    const glm::vec3 eye(10, 8, 0);
    const glm::mat4 view = glm::lookAtLH(eye, glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(50.0f), 9.0f / 16.0f, 0.3f, 400.0f);
    InstanceCollector::View v;
    v.camera = Frustum::fromMatrix(proj * view);
    v.shadow = shadow;
    v.eye = eye;
    return v;
}

// Identity is tested by address: equal descriptions must give the very same mesh, not just an
// equal one.
TEST(ModelMeshCache, SameDescriptionsShareOneMeshAndAnyDifferenceMakesAnother) {
    ModelMeshCache cache;
    const auto sheep = render_test::sheep();
    const ModelMesh& a = cache.get(sheep);
    const ModelMesh& b = cache.get(render_test::sheep());
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(cache.size(), 1u);

    // Each copy differs from the sheep in a single field: a colour, a shadow flag or a centimetre
    // of height.
    auto black = sheep;
    black[0].color = {0.1f, 0.1f, 0.1f, 1};
    auto shadowless = sheep;
    shadowless[8].castShadows = false;
    auto taller = sheep;
    taller[0].scale.y += 0.01f;
    for (const auto* other : {&black, &shadowless, &taller}) {
        const ModelMesh& c = cache.get(*other);
        EXPECT_NE(&c, &a);
    }
    // The sheep and its three variants. Ids count up from 0 in the order of first request, so the
    // last variant has id 3.
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.at(3).id, 3u);
    // The first mesh has not moved while the cache grew, so references handed out earlier still
    // hold.
    EXPECT_EQ(&cache.at(0), &a);
}

// The sheep's parts 0 to 7 are posed and its last, 8, is a still patch. The mat added here is a
// second still part, without a shadow.
TEST(ModelMeshCache, StillPartsAreMergedWithCastersFirstAndPosedPartsListed) {
    auto parts = render_test::sheep();
    parts.push_back(render_test::part(PartShape::Box, {0, 0.01f, 0}, {2, 0.02f, 2}));
    parts.back().castShadows = false;
    const ModelMesh mesh = ModelMeshCache::build(parts);
    ASSERT_EQ(mesh.posed.size(), 8u) << "body, head, eye, four legs and tail";
    // Slots follow the order of the parts, so slot 2 is part 2, the eye.
    EXPECT_EQ(mesh.posed[2].part, 2u);
    EXPECT_EQ(mesh.posed[2].color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(mesh.rigid[0].triangleCount(), 24u) << "the two unposed boxes";
    // 12 triangles of three indices. The shadow pass can draw this leading run alone and so leave
    // out the mat.
    EXPECT_EQ(mesh.rigidCasterIndices[0], 36u) << "the casting patch comes first";
    float matWidth = 0;
    for (std::size_t i = 36; i < mesh.rigid[0].indices.size(); ++i) {
        // Goes through the indices after the casters, so only the mat's corners count; at 2 wide
        // about the origin it reaches x = 1.
        matWidth = std::max(matWidth, mesh.rigid[0].vertices[mesh.rigid[0].indices[i]].position.x);
    }
    EXPECT_FLOAT_EQ(matWidth, 1.0f) << "then the shadowless mat, 2 m across";
    EXPECT_GT(mesh.boundsRadius, 1.0f);

    // A part given no role is still, so a model made only of such parts has nothing to animate.
    const ModelMesh still = ModelMeshCache::build(std::vector<ModelPart>{render_test::part(PartShape::Cone, {}, {1, 3, 1})});
    EXPECT_TRUE(still.posed.empty());
    EXPECT_FALSE(still.layout.animated());
    EXPECT_EQ(still.rigid[0].triangleCount(), 18u);
    EXPECT_EQ(still.rigid[1].triangleCount(), 10u);

    // Parts not shown far away are in the full mesh only; the shadow map draws the low one.
    auto eared = std::vector<ModelPart>{render_test::part(PartShape::Box, {}, {1, 1, 1}),
                                        render_test::part(PartShape::Box, {0, 0.6f, 0}, {0.2f, 0.2f, 0.2f})};
    // The small box drops out of the low mesh, so its caster run is also just one box: 12
    // triangles, 36 indices.
    eared[1].showFar = false;
    const ModelMesh far = ModelMeshCache::build(eared);
    EXPECT_EQ(far.rigid[0].triangleCount(), 24u);
    EXPECT_EQ(far.rigid[1].triangleCount(), 12u);
    EXPECT_EQ(far.rigidCasterIndices[1], 36u);
    EXPECT_NE(ModelMeshCache::keyOf(eared), ModelMeshCache::keyOf(std::vector<ModelPart>{eared[0], eared[0]}));
}

// All posed parts share one mesh, and a corner's slot says which part's matrix moves it.
TEST(ModelMeshCache, PosedPartsMakeOneMeshWhoseCornersNameTheirPartCastersFirst) {
    auto parts = render_test::sheep();
    parts[3].castShadows = false;  // a leg
    parts[2].showFar = false;      // the eye
    const ModelMesh mesh = ModelMeshCache::build(parts);
    ASSERT_EQ(mesh.posed.size(), 8u);
    for (MeshDetail d : {MeshDetail::Full, MeshDetail::Low}) {
        const MeshData& m = mesh.posedMesh[static_cast<std::size_t>(d)];
        // Starting inside out also marks an empty slot: one that gets no corners keeps lo above
        // hi, which is how the missing eye is recognised below.
        std::vector<glm::vec3> lo(mesh.posed.size(), glm::vec3(1e9f)), hi(mesh.posed.size(), glm::vec3(-1e9f));
        for (const MeshVertex& v : m.vertices) {
            // The slot indexes the arrays here, so it has to be in range before it is used.
            ASSERT_LT(v.slot, mesh.posed.size());
            lo[v.slot] = glm::min(lo[v.slot], v.position);
            hi[v.slot] = glm::max(hi[v.slot], v.position);
        }
        // Each slot's corners sit around its own part at rest (a leg around its leg, not the body).
        for (std::size_t slot = 0; slot < mesh.posed.size(); ++slot) {
            const ModelPart& p = parts[mesh.posed[slot].part];
            if (d == MeshDetail::Low && !p.showFar) {
                EXPECT_GT(lo[slot].x, hi[slot].x) << "the eye is left out far away";
                continue;
            }
            // The corners are stored where the part stands in the model at rest, not around the
            // origin.
            EXPECT_LT(glm::distance((lo[slot] + hi[slot]) * 0.5f, p.position), 0.01f) << "slot " << slot;
        }
        // Casters first: up to posedCasterIndices only casting parts; after them the shadowless leg
        // and, in full detail, the eye, which is never drawn far away and so never in the shadow.
        const std::size_t casters = mesh.posedCasterIndices[static_cast<std::size_t>(d)];
        // Some indices must remain after the casters, or the shadowless leg has been lost.
        ASSERT_LT(casters, m.indices.size());
        for (std::size_t i = 0; i < m.indices.size(); ++i) {
            const std::size_t part = mesh.posed[m.vertices[m.indices[i]].slot].part;
            // Tests both directions at once: the leg and the eye may not appear before the
            // boundary, and nothing else may appear after it.
            EXPECT_EQ(part == 3 || part == 2, i >= casters) << "index " << i;
            if (d == MeshDetail::Low) {
                EXPECT_NE(part, 2u);
            }
        }
    }
    // 72 and 80 make 152. The shadowless leg still counts, as it is drawn, only not into the
    // shadow.
    EXPECT_EQ(mesh.posedMesh[1].triangleCount(), 24u * 3 + 20u * 4) << "low: body, head and tail balls, four legs, no eye";
}

// Slots 0 to 2 are the two body balls and the leg; the last two boxes have no role and go into the
// still mesh.
TEST(ModelMeshCache, OnlyPartsMovedAlikeLeaveOutWhatTheyBuryInEachOther) {
    // A ball pressed into the body and a leg's top inside it: the same role hides, another does not.
    const std::vector<ModelPart> parts = {
        render_test::part(PartShape::Sphere, {0, 0.75f, 0}, {1, 0.8f, 1.2f}, PartRole::Body),
        render_test::part(PartShape::Sphere, {0, 0.8f, 0.1f}, {0.6f, 0.5f, 0.6f}, PartRole::Body),
        render_test::part(PartShape::Box, {0, 0.6f, 0}, {0.1f, 0.1f, 0.1f}, PartRole::LegFrontLeft),
        render_test::part(PartShape::Box, {0, 0.6f, 0}, {0.1f, 0.1f, 0.1f}),
        render_test::part(PartShape::Box, {0, 0.6f, 0}, {0.3f, 0.3f, 0.3f}),
    };
    const ModelMesh mesh = ModelMeshCache::build(parts);
    for (int d = 0; d < kMeshDetailCount; ++d) {
        const auto detail = static_cast<MeshDetail>(d);
        std::vector<std::size_t> perSlot(mesh.posed.size(), 0);
        const MeshData& posed = mesh.posedMesh[static_cast<std::size_t>(d)];
        // The first corner stands for its whole triangle, since a triangle belongs to one part.
        for (std::size_t i = 0; i < posed.indices.size(); i += 3) ++perSlot[posed.vertices[posed.indices[i]].slot];
        EXPECT_EQ(perSlot[0], MeshBuilder::triangleCount(PartShape::Sphere, detail));
        EXPECT_EQ(perSlot[1], 0u) << "the inner ball of the body";
        // The leg box lies deep inside the ball too, but hiding it would leave a gap once it
        // swings away.
        EXPECT_EQ(perSlot[2], 12u) << "the leg swings on its own";
        EXPECT_EQ(mesh.rigid[static_cast<std::size_t>(d)].triangleCount(), 12u) << "the small still box inside the larger";
    }
}

// Checks that the number of groups to draw grows with the kinds, not with the animals.
TEST(Models, HundredsOfAnimalsOfAFewKindsMakeAFewGroups) {
    Scene scene;
    std::vector<std::vector<ModelPart>> kinds;
    for (int k = 0; k < 10; ++k) {
        auto s = render_test::sheep();
        // Red goes from 0 to 0.9, so the ten descriptions differ and need ten meshes.
        s[0].color = {0.1f * k, 0.5f, 0.5f, 1};
        kinds.push_back(s);
    }
    // A grid of 20 rows by 25: x runs from 0 back to -28.5 and z from -18 to 18, wide enough that
    // the narrow view cuts some off.
    for (int i = 0; i < 500; ++i) addModel(scene, kinds[i % 10], {-(i / 25) * 1.5f, 0, (i % 25 - 12) * 1.5f});
    ModelSystem& models = scene.system<ModelSystem>();
    EXPECT_EQ(models.models().size(), 500u);

    InstanceCollector collector;
    collector.collect(models, yardView());
    EXPECT_EQ(models.cache().size(), 10u);
    std::size_t groups = 0, instances = 0, copies = 0;
    for (std::uint32_t id = 0; id < 10; ++id) {
        for (MeshDetail d : {MeshDetail::Full, MeshDetail::Low}) {
            const InstanceGroup& g = collector.rigid(id, d);
            groups += !g.instances.empty();
            // Entries before viewEnd are the ones the camera draws.
            instances += g.viewEnd;
            const InstanceGroup& p = collector.posed(id, d);
            groups += !p.instances.empty();
            instances += p.viewEnd;
            // A posed copy takes one entry per posed part, so dividing by their number gives back
            // the copies.
            copies += p.viewEnd / models.cache().at(id).posed.size();
        }
    }
    // Ten kinds, still or posed, at two details: 10 * 2 * 2 = 40 at the most.
    EXPECT_LE(groups, 40u) << "each kind: its still patch and its posed parts, each at up to two details";
    EXPECT_LE(collector.meshGroups(), 10u);
    EXPECT_EQ(instances, collector.modelsSeen() * 9) << "each seen sheep: its still patch and eight posed parts";
    EXPECT_EQ(copies, collector.modelsSeen()) << "one posed copy per seen sheep";
    EXPECT_GT(collector.modelsSeen(), 100u);
    // With no shadow volume given, a model is either seen or culled, and the two must add up to
    // all of them.
    EXPECT_EQ(collector.modelsSeen() + collector.modelsCulled(), 500u);
}

TEST(Models, WhatTheCameraCannotSeeIsCulledUnlessItsShadowFalls) {
    Scene scene;
    const std::vector<ModelPart> tree = {render_test::part(PartShape::Cone, {0, 2, 0}, {2, 4, 2})};
    addModel(scene, tree, {0, 0, 0}, "inView");
    addModel(scene, tree, {30, 0, 0}, "behind");       // behind the camera
    addModel(scene, tree, {0, 0, 60}, "farRight");     // well off the side
    Model& hidden = addModel(scene, tree, {0, 0, 2}, "switchedOff");
    // A switched-off model is not even counted as culled, so the numbers below add up to three,
    // not four.
    hidden.setEnabled(false);

    InstanceCollector collector;
    collector.collect(scene.system<ModelSystem>(), yardView());
    EXPECT_EQ(collector.modelsSeen(), 1u);
    EXPECT_EQ(collector.modelsCulled(), 2u);
    const InstanceGroup& g = collector.rigid(0, MeshDetail::Full);
    ASSERT_EQ(g.instances.size(), 1u);
    // The w of the three rows holds the position, so row0.w is x.
    EXPECT_FLOAT_EQ(g.instances[0].row0.w, 0.0f) << "the one at the origin";

    // With a shadow volume that holds the tree behind the camera, it is drawn into the shadow only.
    // Shadows are drawn from the low detail, whatever detail the camera gets.
    const Frustum sunBox = Frustum::fromMatrix(glm::orthoLH_NO(-40.0f, 40.0f, -40.0f, 40.0f, -100.0f, 100.0f) *
                                               glm::lookAtLH(glm::vec3(0), glm::vec3(0, -1, 0.01f), glm::vec3(0, 0, 1)));
    // The box looks almost straight down and reaches 40 to each side: it holds the tree at x = 30
    // but not the one at z = 60. Collecting again with the same collector replaces the earlier
    // result.
    collector.collect(scene.system<ModelSystem>(), yardView(&sunBox));
    EXPECT_EQ(collector.rigid(0, MeshDetail::Full).viewEnd, 1u);
    EXPECT_EQ(collector.rigid(0, MeshDetail::Full).shadowCount(), 0u);
    EXPECT_EQ(collector.rigid(0, MeshDetail::Low).shadowCount(), 2u)
        << "the one in view and the one behind; the far one is outside the sun's box";
    // Culled now means neither seen nor casting, so the tree behind the camera no longer counts.
    EXPECT_EQ(collector.modelsCulled(), 1u);
}

// A posed copy is drawn with one matrix per slot, so its entries have to lie together and in slot
// order, both for the camera and for the shadow.
TEST(Models, APosedCopyIsOneRunOfItsPartsMatricesSeenOrShadowing) {
    Scene scene;
    addModel(scene, render_test::sheep(), {-1, 0, 2}, "near");
    addModel(scene, render_test::sheep(), {30, 0, 0}, "behind");  // behind the camera
    const Frustum sunBox = Frustum::fromMatrix(glm::orthoLH_NO(-40.0f, 40.0f, -40.0f, 40.0f, -100.0f, 100.0f) *
                                               glm::lookAtLH(glm::vec3(0), glm::vec3(0, -1, 0.01f), glm::vec3(0, 0, 1)));
    InstanceCollector collector;
    collector.collect(scene.system<ModelSystem>(), yardView(&sunBox));
    const ModelMesh& mesh = scene.system<ModelSystem>().cache().at(0);
    const std::size_t slots = mesh.posed.size();
    const InstanceGroup& near = collector.posed(0, MeshDetail::Full);
    ASSERT_EQ(near.viewEnd, slots) << "the near sheep, in full detail";
    EXPECT_EQ(near.shadowCount(), 0u) << "shadows come from the low detail";
    // Idle leaves the legs where they stand: their entries are the model's own placement.
    for (std::size_t slot = 0; slot < slots; ++slot) {
        // Only one leg is looked at, because its entry is known exactly: the model's own position
        // of -1, 0, 2.
        if (mesh.layout.role(mesh.posed[slot].part) != PartRole::LegFrontLeft) continue;
        EXPECT_FLOAT_EQ(near.instances[slot].row0.w, -1.0f);
        EXPECT_FLOAT_EQ(near.instances[slot].row1.w, 0.0f);
        EXPECT_FLOAT_EQ(near.instances[slot].row2.w, 2.0f);
    }
    const InstanceGroup& low = collector.posed(0, MeshDetail::Low);
    EXPECT_EQ(low.viewEnd, 0u);
    EXPECT_EQ(low.shadowCount(), 2 * slots) << "both sheep cast, each as one run of its parts";
    // Runs lie end to end, so with 8 slots the second sheep's run starts 8 entries after
    // shadowBegin.
    EXPECT_FLOAT_EQ(low.instances[low.shadowBegin + slots].row0.w, 30.0f) << "the one behind, second";
}

// A value above zero in groundShadow asks for a blob under the model; the third model leaves it
// alone and must get none.
TEST(Models, GroundShadowsLieUnderTheModelsThatAskAndFadeWhenLifted) {
    Scene scene;
    const std::vector<ModelPart> body = {render_test::part(PartShape::Sphere, {0, 0.5f, 0}, {1, 1, 1})};
    addModel(scene, body, {1, 0, 2}).groundShadow = 0.6f;
    addModel(scene, body, {-1, 3, -1}).groundShadow = 0.6f;  // carried up high
    addModel(scene, body, {0, 0, -2});                        // asks for none
    InstanceCollector collector;
    collector.collect(scene.system<ModelSystem>(), yardView());
    const InstanceGroup& g = collector.groundShadows();
    ASSERT_EQ(g.instances.size(), 2u);
    EXPECT_EQ(g.viewEnd, 2u);
    // Entries come in the order the models were added, so the grounded one is first.
    const InstanceData& ground = g.instances[0];
    const InstanceData& lifted = g.instances[1];
    EXPECT_FLOAT_EQ(ground.row0.w, 1.0f);
    EXPECT_FLOAT_EQ(ground.row1.w, 0.0f) << "on the ground, not at the model's height";
    EXPECT_FLOAT_EQ(ground.row2.w, 2.0f);
    // On the ground the blob's width, in row0.x, is the 0.6 asked for. Lifted by 3 it has to be
    // both narrower and fainter, by how much is left open.
    EXPECT_FLOAT_EQ(ground.row0.x, 0.6f);
    EXPECT_FLOAT_EQ(lifted.row1.w, 0.0f);
    EXPECT_LT(lifted.row0.x, ground.row0.x);
    EXPECT_LT(lifted.tint.w, ground.tint.w);
}

TEST(Models, FarModelsUseTheLowDetail) {
    Scene scene;
    const std::vector<ModelPart> bush = {render_test::part(PartShape::Sphere, {0, 0.5f, 0}, {1, 1, 1})};
    // About 12.8 from the camera, against 100 for the next one. Both lie on the line of sight, so
    // distance alone decides the detail.
    addModel(scene, bush, {0, 0, 0});
    addModel(scene, bush, glm::vec3(10, 8, 0) + glm::normalize(glm::vec3(-10, -8, 0)) * 100.0f);  // far down the view
    InstanceCollector collector;
    collector.collect(scene.system<ModelSystem>(), yardView());
    EXPECT_EQ(collector.rigid(0, MeshDetail::Full).viewEnd, 1u);
    EXPECT_EQ(collector.rigid(0, MeshDetail::Low).viewEnd, 1u);
}

// Five sheep share one mesh: two marked near, one marked far, one marked but out of sight, and one
// unmarked.
TEST(Models, MarkedModelsInViewAreGatheredAgainAsTheirCameraCopies) {
    Scene scene;
    const glm::vec3 far = glm::vec3(10, 8, 0) + glm::normalize(glm::vec3(-10, -8, 0)) * 100.0f;
    addModel(scene, render_test::sheep(), {-1, 0, 2}, "near").showThrough = true;
    addModel(scene, render_test::sheep(), {1, 0, -2}, "near too").showThrough = true;
    addModel(scene, render_test::sheep(), far, "far").showThrough = true;
    addModel(scene, render_test::sheep(), {30, 0, 0}, "behind the camera").showThrough = true;
    addModel(scene, render_test::sheep(), {0, 0, 0}, "unmarked");
    InstanceCollector collector;
    collector.collect(scene.system<ModelSystem>(), yardView());
    const std::size_t slots = scene.system<ModelSystem>().cache().at(0).posed.size();

    // Per group: how many copies, and the camera's own group of that detail to compare with.
    struct Expect {
        MeshDetail detail;
        bool posed;
        std::size_t copies;
    };
    const Expect expected[] = {{MeshDetail::Full, false, 2}, {MeshDetail::Full, true, 2}, {MeshDetail::Low, false, 1},
                               {MeshDetail::Low, true, 1}};
    // One mesh, still and posed, at two details makes four groups. The sheep behind the camera
    // must add neither a group nor an entry.
    ASSERT_EQ(collector.showThrough().size(), std::size(expected));
    for (const Expect& e : expected) {
        SCOPED_TRACE(std::string(e.detail == MeshDetail::Full ? "full" : "low") + (e.posed ? " posed" : " still"));
        const InstanceCollector::ShowThrough* found = nullptr;
        for (const InstanceCollector::ShowThrough& g : collector.showThrough()) {
            // Looked up by what the group is, so the order of the groups is left open.
            if (g.meshId == 0 && g.detail == e.detail && g.posed == e.posed) found = &g;
        }
        ASSERT_NE(found, nullptr);
        const InstanceGroup& camera = e.posed ? collector.posed(0, e.detail) : collector.rigid(0, e.detail);
        // A still copy is one entry and a posed copy one per slot: two posed sheep of 8 parts make
        // 16.
        const std::size_t entries = e.copies * (e.posed ? slots : 1);
        ASSERT_EQ(found->instances.size(), entries);
        // Each entry is a matrix the camera pass draws too.
        for (std::size_t i = 0; i < entries; ++i) {
            const InstanceData& a = found->instances[i];
            bool matched = false;
            // The search stops at viewEnd, so a matrix that is there only for the shadow would not
            // count as a match.
            for (std::size_t j = 0; j < camera.viewEnd && !matched; ++j) {
                const InstanceData& b = camera.instances[j];
                matched = a.row0 == b.row0 && a.row1 == b.row1 && a.row2 == b.row2;
            }
            EXPECT_TRUE(matched) << "entry " << i;
        }
    }
    EXPECT_EQ(collector.rigid(0, MeshDetail::Full).viewEnd, 3u) << "the unmarked one is drawn, not gathered again";

    // Unmarked, nothing is gathered again, and last frame's groups are gone.
    for (Model* m : scene.system<ModelSystem>().models()) m->showThrough = false;
    // The same collector is used again on purpose, to show that it starts afresh.
    collector.collect(scene.system<ModelSystem>(), yardView());
    EXPECT_TRUE(collector.showThrough().empty());
}

// Two states switched by one flag. The pose names are what the model picks up; the state names
// differ from them, so mixing up the two would show.
constexpr const char* kGait = R"({
  "parameters": [{"name": "moving", "type": "bool"}],
  "states": [{"name": "Stand", "pose": "idle", "loop": true}, {"name": "Go", "pose": "walk", "loop": true}],
  "entry": "Stand",
  "transitions": [{"from": "Stand", "to": "Go", "conditions": [{"param": "moving", "op": "true"}]},
                  {"from": "Go", "to": "Stand", "conditions": [{"param": "moving", "op": "false"}]}]
})";

// The machine sits on the parent and the model on its child, so the model has to look upwards to
// find it.
TEST(Models, PoseFollowsTheStateMachineOfTheObjectOrItsParent) {
    Scene scene;
    scene.system<StateGraphLibrary>().add("graphs/gait.json", kGait);
    SceneObject& animal = scene.createObject("Sheep");
    StateMachine& machine = animal.addComponent<StateMachine>("graphs/gait.json");
    SceneObject& look = scene.createObject("Look", &animal);
    Model& model = look.addComponent<Model>();
    model.parts = render_test::sheep();

    float t = 0;
    // A frame has to run before the pose is read, and again after the flag is set, since that is
    // when the machine moves on.
    scene.frame(1.0f / 60);
    EXPECT_EQ(model.currentPose(t), PoseAnimator::Pose::Idle);
    machine.setBool("moving", true);
    scene.frame(1.0f / 60);
    EXPECT_EQ(model.currentPose(t), PoseAnimator::Pose::Walk);

    // A held pose wins over the machine; without a machine a model idles.
    model.pose = "run";
    EXPECT_EQ(model.currentPose(t), PoseAnimator::Pose::Run);
    // This object has neither a machine nor a parent to take one from.
    Model& loose = addModel(scene, render_test::sheep(), {});
    EXPECT_EQ(loose.currentPose(t), PoseAnimator::Pose::Idle);
}

// A model holds on to its mesh, so editing `parts` changes nothing until partsChanged() is called.
TEST(Models, PartsChangedAtRunTimeBuildANewMesh) {
    Scene scene;
    Model& m = addModel(scene, render_test::sheep(), {});
    const ModelMesh* before = &m.mesh();
    m.parts.pop_back();
    EXPECT_EQ(&m.mesh(), before) << "kept until told";
    m.partsChanged();
    // The new description has a mesh of its own in the cache, so the address has to differ.
    EXPECT_NE(&m.mesh(), before);
    // The part taken off was the still patch, the only one in the rigid mesh, so that is now
    // empty.
    EXPECT_EQ(m.mesh().rigid[0].triangleCount(), 0u);
}

}  // namespace
