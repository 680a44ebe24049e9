// The expansion's show on every level: the wall and the rocks slide out of the pasture's mouth over ground
// nobody could walk on before (the closed pasture, or outside the border), so they neither sweep up the
// cowboy standing anywhere on the zone he paid at nor anyone else, and take no ground away where they stop;
// afterwards every buy zone and the cash box he could walk to can still be walked to, and the pasture's
// zone too. The slides move the blockers along their parents' axes, so a level that lays them out the
// wrong way round pushes them through the yard: this is the check that the layout agrees with the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "BuildListLevels.h"
#include "app/GameSession.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/CashBoxController.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/ExpandGame.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr float kShowSeconds = 8.0f;  // both slides, their pauses and the smoke, with room to spare
constexpr float kCarriedAtMost = 0.5f;

using leveltest::Level;

void settleNav(engine::Scene& scene) {
    engine::NavWorld& nav = scene.system<engine::NavWorld>();
    for (int i = 0; i < 30 || (nav.rebuilding() && i < 900); ++i) scene.frame(kFrame);
}

struct Goal {
    std::string name;
    glm::vec3 at;
};

// Every place he walks up to: each buy zone (on or off) and the cash box.
std::vector<Goal> goals(engine::Scene& scene) {
    std::vector<Goal> all;
    for (game::BuyAnywhereTrigger* zone : scene.findComponents<game::BuyAnywhereTrigger>(true))
        all.push_back({zone->object().name(), zone->transform().position()});
    if (game::CashBoxController* box = game::CashBoxController::instance)
        all.push_back({"cash box", box->transform().position()});
    return all;
}

// Points on the ground inside a blocker's box, as it would stand with its object at `at` (the same turn).
std::vector<glm::vec3> footprint(const engine::SceneObject& blocker, const glm::vec3& at) {
    std::vector<glm::vec3> points;
    const auto* box = blocker.getComponent<engine::BoxVolume>();
    if (!box) return points;
    const glm::mat4 world = blocker.transform().localToWorld();
    const glm::vec3 shift = at - blocker.transform().position();
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const glm::vec3 local = box->center + box->size * glm::vec3(i / 8.0f - 0.5f, 0.0f, j / 8.0f - 0.5f);
            glm::vec3 p = glm::vec3(world * glm::vec4(local, 1.0f)) + shift;
            p.y = 0.0f;
            points.push_back(p);
        }
    }
    return points;
}

class ExpansionShow : public testing::TestWithParam<Level> {};

TEST_P(ExpansionShow, SlidesAsideWithoutCarryingTheCowboyAndCutsNoWayOff) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    game::SavedProgress::set(game::SaveKeys::Level, GetParam().index);
    app::GameSession session(LARIAT_SOURCE_DIR "/assets", 5);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    ASSERT_EQ(session.scenes().activeSceneIndex(), GetParam().index);
    settleNav(scene);

    game::ExpandGame* expansion = game::ExpandGame::instance;
    ASSERT_NE(expansion, nullptr);
    engine::SceneObject* cowboy = scene.find("Cowboy");
    ASSERT_NE(cowboy, nullptr);
    engine::SceneObject* buy = scene.find("Expansion/BuyExpand");
    ASSERT_NE(buy, nullptr) << "the expansion's own zone";
    engine::NavWorld& nav = scene.system<engine::NavWorld>();

    // Every spot of the zone he pays at, where he may stand when the show starts.
    const glm::vec3 pad = buy->transform().position();
    const std::vector<glm::vec3> spots = {pad, pad + glm::vec3(1, 0, 0), pad + glm::vec3(-1, 0, 0), pad + glm::vec3(0, 0, 1),
                                          pad + glm::vec3(0, 0, -1)};
    const glm::vec3 standing = spots.front();
    std::vector<std::string> reachableBefore;
    for (const Goal& g : goals(scene))
        if (nav.reachable(standing, g.at)) reachableBefore.push_back(g.name);
    ASSERT_FALSE(reachableBefore.empty());

    std::vector<engine::SceneObject*> blockers;
    std::vector<glm::vec3> from;
    for (const engine::ObjectRef& ref : {expansion->expandWall, expansion->expandRocks}) {
        engine::SceneObject* b = ref.get();
        ASSERT_NE(b, nullptr) << "the expansion names its wall and its rocks";
        ASSERT_NE(b->getComponent<engine::BoxVolume>(), nullptr) << b->name() << " blocks with a box";
        blockers.push_back(b);
        from.push_back(b->transform().position());
    }

    for (const glm::vec3& spot : spots) {
        SCOPED_TRACE("standing at (" + std::to_string(spot.x) + ", " + std::to_string(spot.z) + ")");
        for (std::size_t k = 0; k < blockers.size(); ++k) blockers[k]->transform().setPosition(from[k]);
        cowboy->transform().setPosition(spot);
        for (int i = 0; i < 10; ++i) scene.frame(kFrame);
        const glm::vec3 stood = cowboy->transform().position();
        game::SavedProgress::deleteKey(game::SaveKeys::expansion(expansion->saveExpand));
        expansion->ExpandLeftAreaS();
        float farthest = 0.0f;
        for (double t = 0.0; t < kShowSeconds; t += kFrame) {
            scene.frame(kFrame);
            farthest = std::max(farthest, glm::distance(stood, cowboy->transform().position()));
        }
        EXPECT_LE(farthest, kCarriedAtMost) << "the sliding blockers pushed the cowboy " << farthest << " m";
    }

    // The ground each blocker passes over, from where it stood to where it stopped, was nobody's to walk
    // on: judged on the walkable ground of the closed expansion, with the blockers put back for a moment.
    std::vector<glm::vec3> to;
    for (engine::SceneObject* b : blockers) to.push_back(b->transform().position());
    for (std::size_t k = 0; k < blockers.size(); ++k) blockers[k]->transform().setPosition(from[k]);
    cowboy->transform().setPosition(standing);
    settleNav(scene);
    for (std::size_t k = 0; k < blockers.size(); ++k) {
        EXPECT_GT(glm::distance(from[k], to[k]), 1.0f) << blockers[k]->name() << " moved";
        int open = 0;
        glm::vec3 firstOpen(0.0f);
        for (int step = 0; step <= 20; ++step) {
            for (const glm::vec3& p : footprint(*blockers[k], from[k] + (to[k] - from[k]) * (step / 20.0f))) {
                if (nav.sampleNearest(p, 0.2f) && nav.reachable(standing, p) && open++ == 0) firstOpen = p;
            }
        }
        EXPECT_EQ(open, 0) << blockers[k]->name() << " sweeps over open ground, first at (" << firstOpen.x << ", "
                           << firstOpen.z << ")";
    }
    for (std::size_t k = 0; k < blockers.size(); ++k) blockers[k]->transform().setPosition(to[k]);
    settleNav(scene);

    const glm::vec3 after = cowboy->transform().position();
    for (const Goal& g : goals(scene)) {
        const bool before = std::find(reachableBefore.begin(), reachableBefore.end(), g.name) != reachableBefore.end();
        if (before) {
            EXPECT_TRUE(nav.reachable(after, g.at)) << g.name << " was cut off by the opened expansion";
        }
    }
    engine::SceneObject* pastureZone = scene.find("Zones/BuyBison");
    ASSERT_NE(pastureZone, nullptr);
    EXPECT_TRUE(nav.reachable(after, pastureZone->transform().position())) << "the pasture's zone is open to walk to";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ExpansionShow, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

}  // namespace
