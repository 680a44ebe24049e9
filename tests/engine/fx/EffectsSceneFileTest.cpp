/*
 * Loads a scene file holding a particle system and a line, and checks that the JSON fields arrived
 * in the components. The file goes into a temporary folder named after the process, is read
 * through an AssetLibrary, and is deleted before the checks. What is checked is therefore held by
 * the scene alone, without the library or the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

TEST(EffectsSceneFile, ParticleRecordsEnumsAndLineEndsLoadByName) {
    const auto root = std::filesystem::temp_directory_path() / ("lariat-fx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes/fx.json") << R"({ "objects": [
      { "name": "Hand" },
      { "name": "Confetti", "components": [
          { "type": "ParticleSystem", "looping": false, "duration": 2, "rateOverTime": 0,
            "bursts": [ { "time": 0, "count": 30 }, { "time": 0.5, "count": 10 } ],
            "colorOverLifetime": [ { "time": 0, "color": "#ffffff" }, { "time": 1, "color": "#ffffff00" } ],
            "sizeOverLifetime": [ { "time": 0.5, "size": 2 } ],
            "shape": "Sphere", "simulationSpace": "World", "stopAction": "Disable", "scale": 100,
            "startColorA": "#ff0000", "startLifetime": [0.5, 1.5] } ] },
      { "name": "Rope", "components": [
          { "type": "LineRenderer", "startObject": "Hand", "endPosition": [1, 2, 3], "width": 0.08,
            "color": "#8b5a2b" } ] } ] })";
    // The names given here must match the "type" strings in the JSON, as that is how a record
    // finds its component class.
    ComponentRegistry registry;
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<LineRenderer>("LineRenderer");
    Scene scene;
    {
        // Lives only for the load, while the scene is declared outside the block and outlasts it.
        AssetLibrary assets(root, registry, scene);
        assets.loadSceneObjects("scenes/fx.json");
    }
    std::filesystem::remove_all(root);

    const ParticleSystem* ps = scene.find("Confetti")->getComponent<ParticleSystem>();
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[1].count, 10);
    ASSERT_EQ(ps->colorOverLifetime.size(), 2u);
    // The last two hex digits of "#ffffff00" are alpha, so w is 0.
    EXPECT_FLOAT_EQ(ps->colorOverLifetime[1].color.w, 0.0f);
    EXPECT_FLOAT_EQ(ps->sizeOverLifetime[0].size, 2.0f);
    EXPECT_EQ(ps->shape, EmitShape::Sphere);
    EXPECT_EQ(ps->simulationSpace, SimulationSpace::World);
    EXPECT_EQ(ps->stopAction, StopAction::Disable);
    EXPECT_EQ(ps->startLifetime, glm::vec2(0.5f, 1.5f));
    // No frame has been run, so loading alone must have started it.
    EXPECT_TRUE(ps->isEmitting()) << "plays when it starts running";
    const LineRenderer* rope = scene.find("Rope")->getComponent<LineRenderer>();
    EXPECT_EQ(rope->startObject.get(), scene.find("Hand"));
    // Only the start is tied to an object; the end comes from the fixed endPosition.
    EXPECT_EQ(rope->endPoint(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(rope->width, 0.08f);
}

}  // namespace
