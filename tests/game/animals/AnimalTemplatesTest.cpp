#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/StateGraphLibrary.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Model.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "game/GameComponents.h"
#include "game/animals/AnimalController.h"
#include "game/player/RopeMovement.h"

using namespace engine;
using game::Enums;

namespace {

// Every kind's template in the game's assets builds, with the parts the controller and the lasso use,
// and a new player (level 2) can lasso only the first pens' animals and the golden ones.
TEST(AnimalTemplates, EveryKindBuildsAndOnlyTheFirstPensAnimalsAreOpenAtTheStartLevel) {
    struct Case {
        const char* file;
        Enums kind;
        bool openAtStart;
    };
    const Case cases[] = {{"sheep", Enums::Sheep, true},         {"turkey", Enums::Turkey, true},
                          {"cow", Enums::Cow, false},            {"moose", Enums::Moose, false},
                          {"hedgehog", Enums::kirpi, false},     {"antelope", Enums::antilop, false},
                          {"bison", Enums::bizon, false},        {"bear", Enums::bear, false},
                          {"golden", Enums::GoldenAnimal, true}, {"outlaw", Enums::Dalton, false}};
    Scene scene;
    ComponentRegistry registry;
    registry.add<BoxVolume>("BoxVolume");
    registry.add<NavAgent>("NavAgent");
    registry.add<StateMachine>("StateMachine");
    registry.add<Model>("Model");
    registry.add<Canvas>("Canvas");
    registry.add<RectLayout>("RectLayout");
    registry.add<Image>("Image");
    registry.add<Slider>("Slider");
    game::registerGameComponents(registry);
    AssetLibrary assets(LARIAT_SOURCE_DIR "/assets", registry, scene);
    auto& graphs = scene.system<StateGraphLibrary>();
    game::registerGameStateCallbacks(graphs.callbacks());
    graphs.useAssets(assets);

    for (const Case& c : cases) {
        SceneObject* animal =
            scene.instantiate(TemplateRef{std::string("templates/animals/") + c.file + ".json"}, glm::vec3(0.0f));
        ASSERT_NE(animal, nullptr) << c.file;
        EXPECT_EQ(animal->tag(), "animal") << c.file;
        auto* controller = animal->getComponent<game::AnimalController>();
        ASSERT_NE(controller, nullptr) << c.file;
        EXPECT_EQ(controller->meAnimalType, c.kind) << c.file;
        EXPECT_NE(controller->healthTimeSlider.get(), nullptr) << c.file;
        ASSERT_TRUE(controller->kilitUi) << c.file;
        EXPECT_FALSE(controller->kilitUi->activeSelf()) << c.file;
        ASSERT_TRUE(controller->halatTopluluk) << c.file;
        EXPECT_FALSE(controller->halatTopluluk->activeSelf()) << c.file;
        EXPECT_EQ(controller->animalPosition, animal->ref()) << c.file;
        EXPECT_GT(controller->catchTime, 0.0f) << c.file;
        EXPECT_EQ(static_cast<int>(controller->level) <= 2, c.openAtStart) << c.file;
        EXPECT_NE(animal->getComponentInChildren<Model>(), nullptr) << c.file << ": the artist's model is inside";
        scene.destroy(*animal);
        scene.frame(0.02);
    }
    SceneObject* rope = scene.instantiate(TemplateRef{"templates/throwing_rope.json"}, glm::vec3(0.0f));
    ASSERT_NE(rope, nullptr);
    EXPECT_NE(rope->getComponent<game::RopeMovement>(), nullptr);
}

}  // namespace
