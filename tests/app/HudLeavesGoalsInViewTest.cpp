// The following rig's view at the two reference window shapes: wherever the cowboy stands at a goal of
// the first level (a buy zone, a pen, the cash box) or walks up to it, no HUD panel covers the goal;
// and on every level, from where it starts him, the goals already for sale or in use lie in the view
// clear of the HUD.
//
// What "covers" means here: the goal's box volume from the ground up to a metre (the pad with its
// price, the pen's fence, the till) is projected into the view, and the rectangle round that projection
// must share no pixel with the rectangle of any HUD panel. The cowboy stands on the goal's middle and
// four metres outside each of its four sides; the following point is put where he stands, as the
// director eases it there, and the rig takes its pose at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "BuildListLevels.h"
#include "HudPanels.h"
#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraRig.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/camera/CameraController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kApproach = 4.0f;   // metres outside a goal's side where he walks up to it
constexpr float kGoalHeight = 1.0f; // metres of the goal above the ground that must stay in sight

std::string describe(const engine::CanvasRect& r) {
    std::ostringstream s;
    s << "(" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", " << r.max.y << ")";
    return s.str();
}

struct Goal {
    std::string name;
    const engine::SceneObject* object;
    const engine::BoxVolume* box;
};

// Every place the first level sends the player to, switched on yet or not: each comes up for sale or
// into use at some point of the chain.
std::vector<Goal> goalsOf(engine::Scene& scene) {
    std::vector<const engine::SceneObject*> objects;
    for (auto* c : scene.findComponents<game::BuyAnywhereTrigger>(true)) objects.push_back(&c->object());
    for (auto* c : scene.findComponents<game::BuyAuctionAreae>(true)) objects.push_back(&c->object());
    for (auto* c : scene.findComponents<game::BuyExpandArea>(true)) objects.push_back(&c->object());
    for (auto* c : scene.findComponents<game::DropAnimalPlaceTrigger>(true)) objects.push_back(&c->object());
    for (const char* path : {"Yard/CashBox/Cashier", "Yard/CashBox/MoneyPile"}) objects.push_back(scene.find(path));
    std::vector<Goal> goals;
    for (const engine::SceneObject* o : objects) {
        if (!o) continue;
        goals.push_back({o->name(), o, o->getComponent<engine::BoxVolume>()});
    }
    return goals;
}

// The corners of the goal's box from the ground to kGoalHeight, in world space.
std::vector<glm::vec3> footprint(const Goal& g) {
    const glm::vec3 half = g.box->size * 0.5f;
    const float bottom = g.box->center.y - half.y;
    std::vector<glm::vec3> corners;
    for (float x : {-half.x, half.x})
        for (float z : {-half.z, half.z})
            for (float y : {bottom, bottom + kGoalHeight})
                corners.push_back(g.object->transform().transformPoint(glm::vec3(g.box->center.x + x, y, g.box->center.z + z)));
    return corners;
}

// Where he stands at the goal and walks up to it: its middle and a step outside each side.
std::vector<std::pair<std::string, glm::vec3>> standingPlaces(const Goal& g) {
    const glm::vec3 half = g.box->size * 0.5f;
    const glm::vec3 c = g.box->center;
    const auto at = [&](float x, float z) { return g.object->transform().transformPoint(glm::vec3(x, 0.0f, z)); };
    return {{"on it", at(c.x, c.z)},
            {"walking up the screen to it", at(c.x + half.x + kApproach, c.z)},
            {"walking down the screen to it", at(c.x - half.x - kApproach, c.z)},
            {"walking right to it", at(c.x, c.z - half.z - kApproach)},
            {"walking left to it", at(c.x, c.z + half.z + kApproach)}};
}

// The rectangle round the goal's projection, or why there is none.
::testing::AssertionResult project(const engine::Camera& camera, const Goal& g, engine::CanvasRect& seen) {
    seen = {glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec3& p : footprint(g)) {
        const glm::vec3 s = camera.worldToScreen(p);
        if (s.z <= 0.0f) return ::testing::AssertionFailure() << g.name << " is behind the camera";
        seen = seen.united({glm::vec2(s), glm::vec2(s)});
    }
    return ::testing::AssertionSuccess();
}

class HudLeavesGoalsInView : public ::testing::Test {
protected:
    HudLeavesGoalsInView() { session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 5); }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
};

TEST_F(HudLeavesGoalsInView, NoHudPanelCoversAGoalTheCowboyStandsAtOrWalksUpTo) {
    session->startAndSettle(kDt);
    engine::Scene& scene = session->scene();
    for (int i = 0; i < 90; ++i) scene.frame(kDt);  // past the title card

    game::CameraController* director = game::CameraController::instance;
    ASSERT_NE(director, nullptr);
    engine::CameraRig* rig = director->firstCam.get();
    ASSERT_NE(rig, nullptr) << "the level names its following rig";
    // The point stays where it is put: nothing eases it back to the cowboy while the view is measured.
    director->player = engine::ObjectRef();

    const std::vector<Goal> goals = goalsOf(scene);
    ASSERT_GE(goals.size(), 20u) << "the zones of the chain, the pens and the cash box";
    for (const Goal& g : goals) ASSERT_NE(g.box, nullptr) << g.name << " is reached through a box volume";

    for (const glm::vec2 size : {glm::vec2(540, 960), glm::vec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)));
        scene.system<engine::Display>().setSize(size);
        const std::vector<hudtest::Panel> panels = hudtest::hudPanels(scene, hudtest::Units::Pixels);
        ASSERT_GE(panels.size(), 5u) << "the money, the level, the player level, the switches and the goal";
        const engine::CanvasRect screen{glm::vec2(0.0f), size};
        int looks = 0;
        for (const Goal& g : goals) {
            for (const auto& [how, where] : standingPlaces(g)) {
                director->transform().setPosition(where);
                rig->snapToPose();
                scene.frame(kDt);
                ASSERT_EQ(scene.system<engine::CameraDirector>().activeRig(), rig) << "the following rig holds the view";
                const engine::Camera* camera = engine::Camera::main(scene);
                ASSERT_NE(camera, nullptr);

                engine::CanvasRect seen;
                ASSERT_TRUE(project(*camera, g, seen));
                if (how == std::string("on it")) {
                    EXPECT_TRUE(screen.contains(glm::vec2(camera->worldToScreen(where))))
                        << "standing on " << g.name << ", he sees where he stands";
                }
                for (const hudtest::Panel& panel : panels) {
                    EXPECT_FALSE(seen.overlaps(panel.rect))
                        << panel.name << " " << describe(panel.rect) << " covers " << g.name << " " << describe(seen)
                        << " with the cowboy " << how;
                }
                ++looks;
            }
        }
        EXPECT_EQ(looks, static_cast<int>(goals.size()) * 5);
    }
}

// A newcomer's first frames: he has not taken a step and the following point has eased onto him. What
// the level offers him first, its first zone, is in the view, and neither it nor any pen or cash box
// already running lies under a panel, on every level of the build list. (The cash box may stand at the
// side of a tall view: he is not sent there until customers come.)
class HudAtTheStart : public ::testing::TestWithParam<leveltest::Level> {};

TEST_P(HudAtTheStart, TheGoalsForSaleOrInUseLieInTheViewClearOfTheHud) {
    const auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment progress(*store);
    game::SavedProgress::set(game::SaveKeys::Level, GetParam().index);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.startAndSettle(kDt);
    engine::Scene& scene = session.scene();
    const engine::SceneObject* cowboy = scene.find("Cowboy");
    ASSERT_NE(cowboy, nullptr);
    const glm::vec3 start = cowboy->transform().position();
    for (int i = 0; i < 240; ++i) scene.frame(kDt);  // past the title card, the following point on him

    game::CameraController* director = game::CameraController::instance;
    ASSERT_NE(director, nullptr);
    ASSERT_NE(director->firstCam.get(), nullptr);
    ASSERT_LT(glm::distance(cowboy->transform().position(), start), 0.01f) << "nobody moved him";
    ASSERT_LT(glm::distance(director->transform().position(), start), 0.05f) << "the following point settled on him";

    std::vector<Goal> live;
    for (const Goal& g : goalsOf(scene)) {
        ASSERT_NE(g.box, nullptr) << g.name << " is reached through a box volume";
        if (g.object->activeInHierarchy()) live.push_back(g);
    }
    ASSERT_TRUE(std::any_of(live.begin(), live.end(),
                            [](const Goal& g) { return g.object->getComponent<game::BuyAnywhereTrigger>() != nullptr; }))
        << "a first zone is for sale";

    for (const glm::vec2 size : {glm::vec2(540, 960), glm::vec2(1280, 720)}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + " x " + std::to_string(int(size.y)));
        scene.system<engine::Display>().setSize(size);
        scene.frame(kDt);
        ASSERT_EQ(scene.system<engine::CameraDirector>().activeRig(), director->firstCam.get())
            << "the following rig holds the view";
        ASSERT_FALSE(scene.system<engine::CameraDirector>().isBlending());
        const std::vector<hudtest::Panel> panels = hudtest::hudPanels(scene, hudtest::Units::Pixels);
        ASSERT_GE(panels.size(), 5u) << "the money, the level, the player level, the switches and the goal";
        const engine::Camera* camera = engine::Camera::main(scene);
        ASSERT_NE(camera, nullptr);
        const engine::CanvasRect screen{glm::vec2(0.0f), size};
        for (const Goal& g : live) {
            engine::CanvasRect seen;
            ASSERT_TRUE(project(*camera, g, seen));
            if (g.object->getComponent<game::BuyAnywhereTrigger>()) {
                EXPECT_TRUE(screen.contains(seen.min) && screen.contains(seen.max))
                    << g.name << " " << describe(seen) << " is for sale and in the view at the start";
            }
            for (const hudtest::Panel& panel : panels) {
                EXPECT_FALSE(seen.overlaps(panel.rect))
                    << panel.name << " " << describe(panel.rect) << " covers " << g.name << " " << describe(seen)
                    << " at the start";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, HudAtTheStart, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

}  // namespace
