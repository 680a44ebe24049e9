// Every level of the build list is closed: the cowboy walked a minute in each of eight directions ends
// on walkable ground that joins the yard's, never sinks below the ground, and the following camera then
// sees ground in every corner at both window shapes the game ships with, so the sky colour never fills
// the view. Each level is played with the expansion still closed and with it opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/nav/NavWorld.h"
#include "engine/render/Model.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/shop/ExpandGame.h"
#include "tests/app/ExpansionBought.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr float kWalkSeconds = 60.0f;
// How far the walkable point nearest him may be: the ground keeps an agent's radius off every fence, a
// little more than the cowboy's own capsule does.
constexpr float kOnGround = 1.0f;
const glm::vec3 kCave(-122.6f, 0.0f, 16.0f);  // where the cave's golden animal is placed

struct Case {
    int level;  // index in the build list
    std::string scene;
    bool expanded;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.scene << (c.expanded ? ", expanded" : ", closed"); }

std::vector<Case> cases() {
    std::ifstream in(LARIAT_SOURCE_DIR "/assets/scenes/build.json");
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, true, true);
    std::vector<Case> all;
    int i = 0;
    for (const auto& scene : list.at("scenes")) {
        for (bool expanded : {false, true}) all.push_back({i, scene.get<std::string>(), expanded});
        ++i;
    }
    return all;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.scene;
    name = name.substr(name.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name + (info.param.expanded ? "_expanded" : "_closed");
}

// The flat boxes whose tops make the visible ground, in world space.
struct GroundBox {
    glm::mat4 worldToPart;
};

std::vector<GroundBox> groundBoxes(engine::Scene& scene) {
    std::vector<GroundBox> boxes;
    for (engine::Model* model : scene.findComponents<engine::Model>()) {
        const glm::mat4 world = model->transform().localToWorld();
        for (const engine::ModelPart& part : model->parts) {
            if (part.shape != engine::PartShape::Box) continue;
            const glm::mat4 m = world * part.localMatrix();
            const glm::vec3 top = glm::vec3(m * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
            const glm::vec3 alongX = glm::vec3(m * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
            const glm::vec3 alongZ = glm::vec3(m * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
            // Ground is level, lies at y = 0 and is wider than any prop.
            if (std::abs(top.y) > 0.05f || std::abs(alongX.y) > 1e-3f || std::abs(alongZ.y) > 1e-3f) continue;
            if (glm::length(alongX) < 20.0f || glm::length(alongZ) < 20.0f) continue;
            boxes.push_back({glm::inverse(m)});
        }
    }
    return boxes;
}

bool onGround(const std::vector<GroundBox>& boxes, const glm::vec3& p) {
    for (const GroundBox& b : boxes) {
        const glm::vec3 q = glm::vec3(b.worldToPart * glm::vec4(p.x, 0.0f, p.z, 1.0f));
        if (std::abs(q.x) <= 0.5f && std::abs(q.z) <= 0.5f) return true;
    }
    return false;
}

// How many of a 9 x 9 grid of the view's rays, at this width over height, miss the ground: rays at or
// above the horizon, or that meet y = 0 where no ground box lies.
int skyRays(const engine::Camera& camera, float aspect, const std::vector<GroundBox>& boxes) {
    const glm::vec3 eye = camera.transform().position();
    const glm::quat q = camera.transform().rotation();
    const glm::vec3 forward = q * glm::vec3(0, 0, 1), right = q * glm::vec3(1, 0, 0), up = q * glm::vec3(0, 1, 0);
    const float tv = std::tan(glm::radians(camera.fieldOfView) * 0.5f), th = tv * aspect;
    int misses = 0;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const glm::vec3 d = forward + right * (th * (i / 4.0f - 1.0f)) + up * (tv * (j / 4.0f - 1.0f));
            if (d.y >= 0.0f) {
                ++misses;
                continue;
            }
            if (!onGround(boxes, eye + d * (-eye.y / d.y))) ++misses;
        }
    }
    return misses;
}

class WorldBounds : public testing::TestWithParam<Case> {};

TEST_P(WorldBounds, EightMinuteWalksEndOnTheLevelsGroundWithGroundInEveryCornerOfTheView) {
    const Case& c = GetParam();
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    game::SavedProgress::set(game::SaveKeys::Level, c.level);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 11);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    ASSERT_EQ(session.scenes().activeSceneIndex(), c.level);
    if (c.expanded) leveltest::reloadWithExpansionBought(session);
    engine::NavWorld& nav = scene.system<engine::NavWorld>();
    for (int i = 0; i < 30 || (nav.rebuilding() && i < 600); ++i) scene.frame(kFrame);
    const game::ExpandGame* expansion = scene.findComponent<game::ExpandGame>(true);
    ASSERT_NE(expansion, nullptr);
    ASSERT_EQ(expansion->Expanded(), c.expanded) << "the level's own expansion flag opens its wall";

    engine::SceneObject* cowboy = scene.find("Cowboy");
    ASSERT_NE(cowboy, nullptr);
    engine::Joystick* stick = scene.findComponent<engine::Joystick>(true);
    ASSERT_NE(stick, nullptr);
    engine::Camera* camera = engine::Camera::main(scene);
    ASSERT_NE(camera, nullptr);
    const std::vector<GroundBox> ground = groundBoxes(scene);
    ASSERT_FALSE(ground.empty()) << "the level has no ground";

    const glm::vec3 start = cowboy->transform().position();
    ASSERT_TRUE(nav.sampleNearest(start, kOnGround).has_value()) << "he starts on walkable ground";
    EXPECT_TRUE(nav.reachable(start, kCave)) << "the cave lies inside the border, on ground that joins the yard's";
    EXPECT_TRUE(onGround(ground, kCave)) << "and there is ground to see under it";

    int ended = 0;
    for (int dir = 0; dir < 8; ++dir) {
        SCOPED_TRACE("walk " + std::to_string(dir) + " (stick at " + std::to_string(dir * 45) + " degrees from up)");
        // Back to where the level puts him, hands off for a moment, then the stick held one way.
        stick->setExternalAxes(0.0f, 0.0f, engine::AxisSource::Bot);
        cowboy->transform().setPosition(start);
        for (int i = 0; i < 30; ++i) scene.frame(kFrame);
        const float a = glm::radians(45.0f * static_cast<float>(dir));
        float lowest = cowboy->transform().position().y;
        for (double t = 0.0; t < kWalkSeconds; t += kFrame) {
            stick->setExternalAxes(std::sin(a), std::cos(a), engine::AxisSource::Bot);
            scene.frame(kFrame);
            lowest = std::min(lowest, cowboy->transform().position().y);
        }
        // Let go, and give the following camera time to come to rest over him.
        stick->setExternalAxes(0.0f, 0.0f, engine::AxisSource::Bot);
        for (int i = 0; i < 90; ++i) scene.frame(kFrame);

        const glm::vec3 at = cowboy->transform().position();
        const std::optional<glm::vec3> walkable = nav.sampleNearest(at, kOnGround);
        const int skyTall = skyRays(*camera, 540.0f / 960.0f, ground);
        const int skyWide = skyRays(*camera, 1280.0f / 720.0f, ground);
        std::printf("[ walk ] %s%s, stick %3d deg: from (%.1f, %.1f) to (%.1f, %.1f, y %.2f), %.0f m away, lowest y %.2f, "
                    "walkable %s, sky rays %d tall %d wide\n",
                    c.scene.c_str(), c.expanded ? " expanded" : "", dir * 45, start.x, start.z, at.x, at.z, at.y,
                    glm::distance(glm::vec2(start.x, start.z), glm::vec2(at.x, at.z)), lowest,
                    walkable ? "yes" : "no", skyTall, skyWide);
        EXPECT_GE(lowest, -0.05f) << "never below the ground";
        EXPECT_TRUE(walkable.has_value()) << "he ends on walkable ground, at (" << at.x << ", " << at.z << ")";
        EXPECT_TRUE(nav.reachable(start, at)) << "inside the border: the ground he stands on joins the yard's";
        EXPECT_EQ(skyTall, 0) << "ground in all of the 540 x 960 view";
        EXPECT_EQ(skyWide, 0) << "ground in all of the 1280 x 720 view";
        if (walkable && glm::distance(start, at) > 20.0f) ++ended;
    }
    // Most walks get well away from the yard before something stops them: the border is what is tried.
    EXPECT_GE(ended, 5);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WorldBounds, testing::ValuesIn(cases()), caseName);

}  // namespace
