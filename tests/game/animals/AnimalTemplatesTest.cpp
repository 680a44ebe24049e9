#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/StateGraphLibrary.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Model.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "game/GameComponents.h"
#include "game/animals/AnimalController.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/player/RopeMovement.h"

using namespace engine;
using game::Enums;

namespace {

// The game's own animal templates, with the components they are made of.
class AnimalTemplates : public ::testing::Test {
protected:
    AnimalTemplates() {
        registry.add<BoxVolume>("BoxVolume");
        registry.add<NavAgent>("NavAgent");
        registry.add<StateMachine>("StateMachine");
        registry.add<Model>("Model");
        registry.add<Canvas>("Canvas");
        registry.add<RectLayout>("RectLayout");
        registry.add<Image>("Image");
        registry.add<Slider>("Slider");
        registry.add<Label>("Label");
        game::registerGameComponents(registry);
        auto& graphs = scene.system<StateGraphLibrary>();
        game::registerGameStateCallbacks(graphs.callbacks());
        graphs.useAssets(assets);
    }

    SceneObject* make(const std::string& kind, glm::vec3 at = glm::vec3(0.0f)) {
        return scene.instantiate(TemplateRef{"templates/animals/" + kind + ".json"}, at);
    }

    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    Scene scene;
    ComponentRegistry registry;
    AssetLibrary assets{LARIAT_SOURCE_DIR "/assets", registry, scene};
};

// The box around an object's models as they stand in the world, every corner of every part.
struct Span {
    float bottom = 1e9f, top = -1e9f;
};
Span worldSpan(const SceneObject& animal) {
    Span s;
    for (const Model* model : animal.getComponentsInChildren<Model>()) {
        for (const ModelPart& part : model->parts) {
            const glm::mat4 m = model->transform().localToWorld() * part.localMatrix();
            const float half = part.shape == PartShape::Capsule ? 1.0f : 0.5f;  // a capsule is 2 m tall
            for (int corner = 0; corner < 8; ++corner) {
                const float y = (m * glm::vec4((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? half : -half,
                                               (corner & 4) ? 0.5f : -0.5f, 1.0f)).y;
                s.bottom = std::min(s.bottom, y);
                s.top = std::max(s.top, y);
            }
        }
    }
    return s;
}

// Every kind's template in the game's assets builds, with the parts the controller and the lasso use,
// and a new player (level 2) can lasso only the first pens' animals and the golden ones.
TEST_F(AnimalTemplates, EveryKindBuildsAndOnlyTheFirstPensAnimalsAreOpenAtTheStartLevel) {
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
    for (const Case& c : cases) {
        SceneObject* animal = make(c.file);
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
        ASSERT_TRUE(controller->tooFarLabel) << c.file;
        EXPECT_EQ(controller->tooFarLabel->getComponentInChildren<Label>(true)->text, "Too far!") << c.file;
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

// Carried animals of any kinds sit on each other: each one's lowest point on the one below's highest,
// the first on the marker, and the marker on the top for the next. One taken from the middle lets the
// rest down into its place.
TEST_F(AnimalTemplates, AStackOfMixedKindsHasNoGapsAndClosesUpWhenOneLeaves) {
    struct Case {
        std::vector<std::string> kinds;  // bottom first
        std::size_t taken;               // index of the one a pen takes
    };
    const Case cases[] = {
        {{"sheep", "cow", "turkey"}, 1},
        {{"moose", "hedgehog", "bear", "sheep"}, 0},
        {{"turkey", "outlaw", "bison", "antelope", "golden"}, 2},
    };
    constexpr float kTolerance = 0.01f;  // metres: a gap or an overlap the eye would not see
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& k : c.kinds) name += k + " ";
        SCOPED_TRACE(name);
        scene.beginBatch();
        SceneObject& player = scene.createObject("Cowboy");
        player.transform().setPosition({4, 0, -2});
        SceneObject& marker = scene.createObject("StackPos", &player);
        marker.transform().setLocalPosition({0, 1.45f, -0.55f});
        SceneObject& horse = scene.createObject("StackPosHorse", &player);
        game::PlayerStackController& stack = player.addComponent<game::PlayerStackController>();
        stack.maxItemsOnPlayer = 9;
        stack.stackPos = &marker;
        stack.stackPosOnHorse = &horse;
        scene.endBatch();
        scene.frame(0.02);

        std::vector<SceneObject*> carried;
        for (const std::string& kind : c.kinds) {
            SceneObject* animal = make(kind, {8, 0, 0});
            ASSERT_NE(animal, nullptr);
            auto* controller = animal->getComponent<game::AnimalController>();
            controller->catchTime = 0.0f;  // caught at once; the stacking is what is looked at
            scene.frame(0.02);
            controller->StartCatching(player.transform());
            carried.push_back(animal);
            for (int i = 0; i < 40; ++i) scene.frame(0.02);  // the lift and its landing
        }
        ASSERT_EQ(stack.itemsOnPlayer.size(), c.kinds.size());

        const auto expectGapless = [&](const std::vector<SceneObject*>& order) {
            float below = 1.45f;  // the marker's rest height: the first one lies on it
            for (const SceneObject* animal : order) {
                const Span s = worldSpan(*animal);
                EXPECT_NEAR(s.bottom, below, kTolerance) << animal->name() << " on what is below it";
                EXPECT_GT(s.top - s.bottom, 0.2f) << animal->name();
                below = s.top;
            }
            EXPECT_NEAR(marker.transform().position().y, below, kTolerance) << "the marker on the top";
        };
        expectGapless(carried);

        SceneObject& spot = scene.createObject("Spot");
        spot.transform().setPosition({-6, 0, 0});
        auto* leaving = carried[c.taken]->getComponent<game::AnimalController>();
        ASSERT_TRUE(leaving->Dropped({spot.ref()}, leaving->meAnimalType));
        carried.erase(carried.begin() + static_cast<std::ptrdiff_t>(c.taken));
        for (int i = 0; i < 40; ++i) scene.frame(0.02);
        expectGapless(carried);

        for (SceneObject* animal : carried) scene.destroy(*animal);
        scene.destroy(leaving->object());
        scene.destroy(player);
        scene.destroy(spot);
        scene.frame(0.02);
    }
}

// The bar's slider counts the time left down, but what is drawn in yellow is the time gone: it grows
// from nothing at the left to the whole bar as the catch comes near, for every kind.
TEST_F(AnimalTemplates, TheCatchBarsYellowGrowsTowardTheCatch) {
    SceneObject& player = scene.createObject("Cowboy");
    for (const char* kind : {"sheep", "cow", "bear", "outlaw"}) {
        SCOPED_TRACE(kind);
        SceneObject* animal = make(kind, {3, 0, 0});
        ASSERT_NE(animal, nullptr);
        auto* controller = animal->getComponent<game::AnimalController>();
        scene.frame(0.02);
        Slider& bar = *controller->healthTimeSlider;
        ASSERT_NE(bar.fillRect.get(), nullptr);
        const RectLayout& fill = *bar.fillRect;
        const Image* yellow = fill.object().getComponent<Image>();
        ASSERT_NE(yellow, nullptr);
        EXPECT_GT(yellow->color.x, 0.8f) << "the fill is the coloured part";
        EXPECT_GT(yellow->color.y, 0.6f);
        const float whole = bar.object().getComponent<RectLayout>()->canvasRect().size().x;
        ASSERT_GT(whole, 0.0f);

        controller->StartCatching(player.transform());
        float before = fill.canvasRect().size().x;
        EXPECT_LT(before, 0.05f * whole) << "hardly anything at the start";
        EXPECT_NEAR(fill.canvasRect().min.x, bar.object().getComponent<RectLayout>()->canvasRect().min.x, 1e-3f)
            << "it grows from the left";
        const int steps = static_cast<int>(controller->catchTime / 0.02f) - 2;
        for (int i = 0; i < steps; ++i) {
            scene.frame(0.02);
            const float now = fill.canvasRect().size().x;
            EXPECT_GT(now, before) << "at step " << i;
            EXPECT_NEAR(now / whole, 1.0f - bar.value(), 1e-3f) << "the drawn share is the time gone";
            before = now;
        }
        EXPECT_GT(before, 0.95f * whole) << "nearly caught, nearly full";
        scene.destroy(*animal);
        scene.frame(0.02);
    }
}

}  // namespace
