#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/render/InstanceCollector.h"
#include "engine/render/Model.h"
#include "engine/render/ModelSystem.h"
#include "engine/render/SunShadeGrid.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// The sun 45 degrees up over +x: shadows fall toward -x.
const glm::vec3 kToSun = glm::normalize(glm::vec3(1, 1, 0));

TEST(SunShadeGrid, ABallIsInShadeOnlyAlongTheCastersShadow) {
    SunShadeGrid grid;
    grid.reset(kToSun);
    EXPECT_FALSE(grid.mayShade({0, 0.7f, 0}, 0.8f)) << "no casters, no shade";
    // A 4 m post at the origin: its shadow runs 4 m toward -x.
    grid.addCaster({-0.2f, 0, -0.2f}, {0.2f, 4, 0.2f});
    struct Case {
        glm::vec3 at;
        bool shaded;
    };
    for (const Case& c : {Case{{-2, 0.7f, 0}, true}, Case{{-5, 0.7f, 0}, true},  // along the shadow, up to its tip
                          Case{{-7, 0.7f, 0}, false},                         // past it
                          Case{{3, 0.7f, 0}, false},                          // on the sunny side
                          Case{{-2, 0.7f, 3}, false},                         // beside it
                          Case{{-2, 0.7f, 1.5f}, true}}) {                    // near enough for its ball
        EXPECT_EQ(grid.mayShade(c.at, 0.8f), c.shaded) << c.at.x << ", " << c.at.z;
    }
    grid.reset(kToSun);
    EXPECT_FALSE(grid.mayShade({-2, 0.7f, 0}, 0.8f)) << "a reset forgets the casters";
    // With the sun on the horizon every shadow is endless: everything may be shaded.
    grid.reset(glm::normalize(glm::vec3(1, 0.01f, 0)));
    EXPECT_TRUE(grid.mayShade({50, 0.7f, 50}, 0.8f));
}

// Far animals in open ground go to the sunlit group; one in a tree's shadow stays with the lookups.
TEST(SunShadeGrid, TheCollectorDrawsOnlyFarModelsOutOfEveryShadowWithoutTheLookup) {
    Scene scene;
    auto add = [&](const std::vector<ModelPart>& parts, glm::vec3 at) -> Model& {
        SceneObject& o = scene.createObject("m");
        o.transform().setPosition(at);
        Model& m = o.addComponent<Model>();
        m.parts = parts;
        return m;
    };
    // A tree of two still parts: the trunk and the crown to one side of it; the shade is the crown's.
    add({render_test::part(PartShape::Cylinder, {0, 2, 0}, {0.4f, 4, 0.4f}),
         render_test::part(PartShape::Sphere, {0, 5, 0}, {3, 3, 3})},
        {-30, 0, 0});
    std::vector<ModelPart> legs = render_test::cowboy();
    for (ModelPart& p : legs) p.castShadows = false;
    Model& shaded = add(legs, {-36, 0, 0});  // in the tree's shadow toward -x
    Model& open = add(legs, {-30, 0, 8});
    open.castShadows = false;
    shaded.castShadows = false;

    const glm::vec3 eye(40, 30, 0);
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(50.0f), 16.0f / 9.0f, 0.3f, 400.0f) *
                         glm::lookAtLH(eye, glm::vec3(-30, 0, 0), glm::vec3(0, 1, 0));
    const Frustum sunBox = Frustum::fromMatrix(glm::orthoLH_NO(-100.0f, 100.0f, -100.0f, 100.0f, -200.0f, 200.0f) *
                                               glm::lookAtLH(glm::vec3(0), -kToSun, glm::vec3(0, 1, 0)));
    InstanceCollector::View view;
    view.camera = Frustum::fromMatrix(vp);
    view.shadow = &sunBox;
    view.eye = eye;
    view.toSun = kToSun;
    InstanceCollector collector;
    collector.collect(scene.system<ModelSystem>(), view);
    ASSERT_EQ(collector.modelsSeen(), 3u);
    const std::uint32_t id = open.mesh().id;
    ASSERT_EQ(shaded.mesh().id, id);
    const std::size_t slots = open.mesh().posed.size();
    EXPECT_EQ(collector.posedInSun(id).viewEnd, slots) << "the one in the open";
    EXPECT_EQ(collector.posed(id, MeshDetail::Low).viewEnd, slots) << "the one in the shade";
    // Without a shadow pass the far models are gathered as they always were.
    view.shadow = nullptr;
    collector.collect(scene.system<ModelSystem>(), view);
    EXPECT_EQ(collector.posedInSun(id).viewEnd, 0u);
    EXPECT_EQ(collector.posed(id, MeshDetail::Low).viewEnd, 2 * slots);
}

}  // namespace
