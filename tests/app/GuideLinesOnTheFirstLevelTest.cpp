// The bot plays the first level's tutorial steps; four times a second, each guide line that is switched
// on ends on something real that the player can walk to: never a spawn point, never an animal taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/GuideTarget.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"

namespace {

using game::GuideTarget;
using game::LinePositions;

// How far `point` is from `goal` on the ground: from its box volume's edge when it has one.
float gap(const engine::SceneObject& goal, const glm::vec3& point) {
    glm::vec3 centre = goal.transform().position();
    glm::vec2 half(0.0f);
    if (const engine::BoxVolume* box = goal.getComponent<engine::BoxVolume>()) {
        centre += box->center;
        half = glm::vec2(box->size.x, box->size.z) * 0.5f;
    }
    const glm::vec2 outside = glm::max(glm::abs(glm::vec2(point.x - centre.x, point.z - centre.z)) - half, glm::vec2(0.0f));
    return glm::length(outside);
}

// What is wrong with where a switched-on line leads, or empty.
std::string fault(const engine::Scene& scene, engine::NavWorld& nav, const LinePositions& line) {
    const engine::ObjectRef goalRef = line.goal();
    const engine::SceneObject* goal = goalRef.get();
    const engine::SceneObject* player = line.pos2.get();
    if (!player) return "has no player end";
    if (!goal) {
        // Nothing to lead to is right only while no animal of the wanted kind roams anywhere.
        const engine::SceneObject* anchor = line.pos1.get();
        if (anchor && !GuideTarget::IsSpawnPoint(*anchor) && !GuideTarget::IsAnimal(*anchor)) return "lost its place";
        if (GuideTarget::NearestLive(scene, line.kind, player->transform().position()))
            return "leads nowhere while a free animal of its kind roams";
        return {};
    }
    if (GuideTarget::IsSpawnPoint(*goal)) return "ends on the spawn point " + goal->name();
    if (GuideTarget::IsAnimal(*goal) && !GuideTarget::IsLive(*goal)) return "ends on a taken animal " + goal->name();
    // The walk must end at the goal, or a step from the volume it is reached by (a pen's, a zone's):
    // a pen's gate is left out of the walkable ground so that penned animals stay in.
    const std::vector<glm::vec3> walk = nav.pathCorners(player->transform().position(), goal->transform().position());
    if (walk.empty()) return "ends on " + goal->name() + ", off the walkable ground";
    if (gap(*goal, walk.back()) > 2.0f) return "ends on " + goal->name() + ", which the player cannot walk to";
    return {};
}

TEST(GuideLinesOnTheFirstLevel, EveryShownLineEndsOnSomethingLiveAndReachableAsTheBotPlays) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.startAndSettle(1.0f / 60.0f);
    engine::Scene& scene = session.scene();
    engine::NavWorld& nav = scene.system<engine::NavWorld>();
    app::AutoplayBot bot(scene);
    std::set<std::string> animalsLedTo;
    int looks = 0;
    for (int i = 0; i < 120 * 60; ++i) {
        bot.step();
        scene.frame(1.0 / 60.0);
        if (i % 15 != 0) continue;
        for (LinePositions* line : scene.findComponents<LinePositions>()) {
            // A hidden line is looked at too: it shows the moment the player passes the door.
            if (!line->object().activeInHierarchy()) continue;
            ++looks;
            const std::string why = fault(scene, nav, *line);
            EXPECT_TRUE(why.empty()) << line->object().name() << " " << why << " at frame " << i;
            if (const engine::SceneObject* g = line->goal().get(); g && GuideTarget::IsAnimal(*g))
                animalsLedTo.insert(g->name() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(g)));
        }
    }
    EXPECT_GT(looks, 100);
    EXPECT_GE(animalsLedTo.size(), 3u) << "the sheep and turkey steps lead to animals, one after another";
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::tut_koyun)) << "the sheep step was played through";
    EXPECT_TRUE(game::SavedProgress::has(game::SaveKeys::tut_turkey)) << "the turkey step was played through";
}

}  // namespace
