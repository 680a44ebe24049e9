// Every level of the build list, as a player finds it: it loads, the cowboy's start joins every place he has to walk to (every zone, pen, the cash box, the
// upgrade pad and the cave) on the walkable ground once the expansion is open, it has a goal that counts
// its whole chain, and no two zones or expansions of the whole build share a key.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/CashierScript.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/sheriff/EnterTheCave.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/ExpandGame.h"
#include "game/shop/LevelGoal.h"
#include "game/shop/UpgradeArea.h"
#include "tests/app/BuildListLevels.h"
#include "tests/app/ExpansionBought.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// How far outside a place's volume the end of a walk may stop and still count: the cowboy's capsule
// (0.4 m) touches a volume from about this far.
constexpr float kReach = 0.6f;

// A place the cowboy walks to, named as a failure should name it, with the footprint he must touch.
struct Place {
    std::string name;
    engine::Bounds box;
};

std::string pathOf(const engine::SceneObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->object().name() + "/" + path;
    return path;
}

// The trigger volume of the place (the first on its object or under it), or its position as a point.
engine::Bounds footprint(const engine::SceneObject& o) {
    for (engine::BoxVolume* v : o.getComponentsInChildren<engine::BoxVolume>(true))
        if (v->isTrigger) return v->worldBounds();
    const glm::vec3 p = o.transform().position();
    return {p, p};
}

template <class Kind>
void gather(engine::Scene& scene, const char* kind, std::vector<Place>& places) {
    for (Kind* c : scene.findComponents<Kind>(true)) places.push_back({std::string(kind) + " " + pathOf(c->object()), footprint(c->object())});
}

bool touches(const glm::vec3& p, const engine::Bounds& b) {
    return p.x >= b.min.x - kReach && p.x <= b.max.x + kReach && p.z >= b.min.z - kReach && p.z <= b.max.z + kReach;
}

// The level `index` loaded from a fresh store, with its expansion bought, settled with its ground built.
struct OpenedLevel {
    explicit OpenedLevel(int index) {
        game::SavedProgress::set(game::SaveKeys::Level, index);
        session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 3);
        session->startAndSettle(kFrame);
        leveltest::reloadWithExpansionBought(*session);
        engine::NavWorld& nav = session->scene().system<engine::NavWorld>();
        for (int i = 0; i < 30 || (nav.rebuilding() && i < 600); ++i) session->scene().frame(kFrame);
    }
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
};

class LevelPlaces : public testing::TestWithParam<leveltest::Level> {};

TEST_P(LevelPlaces, TheCowboysStartJoinsEveryZonePenCashBoxUpgradePadAndTheCave) {
    const leveltest::Level& level = GetParam();
    SCOPED_TRACE(level.scene);
    OpenedLevel opened(level.index);
    engine::Scene& scene = opened.session->scene();
    ASSERT_EQ(opened.session->scenes().activeSceneIndex(), level.index) << level.scene << " did not load";

    std::vector<Place> places;
    gather<game::BuyAnywhereTrigger>(scene, "zone", places);
    gather<game::BuyAuctionAreae>(scene, "auction zone", places);
    gather<game::BuyExpandArea>(scene, "expansion zone", places);
    gather<game::DropAnimalPlaceTrigger>(scene, "pen", places);
    gather<game::CashierScript>(scene, "cash box", places);
    gather<game::UpgradeArea>(scene, "upgrade pad", places);
    gather<game::EnterTheCave>(scene, "cave", places);
    for (const char* kind : {"pen", "cash box", "upgrade pad", "cave"}) {
        EXPECT_TRUE(std::any_of(places.begin(), places.end(), [&](const Place& p) { return p.name.rfind(kind, 0) == 0; }))
            << level.scene << " has no " << kind;
    }

    engine::SceneObject* cowboy = scene.find("Cowboy");
    ASSERT_NE(cowboy, nullptr) << level.scene;
    const glm::vec3 start = cowboy->transform().position();
    engine::NavWorld& nav = scene.system<engine::NavWorld>();
    ASSERT_TRUE(nav.sampleNearest(start, 1.0f).has_value()) << level.scene << ": the cowboy starts off the walkable ground";
    for (const Place& place : places) {
        // The walk toward the middle of the place ends as near it as the ground allows; it must end
        // where the cowboy touches the place.
        const std::vector<glm::vec3> walk = nav.pathCorners(start, place.box.center());
        const bool reached = !walk.empty() && touches(walk.back(), place.box);
        EXPECT_TRUE(reached) << level.scene << ": " << place.name << " at (" << place.box.center().x << ", "
                             << place.box.center().z << ") cannot be walked to from the cowboy's start"
                             << (walk.empty() ? "" : ", the walk ends at (" + std::to_string(walk.back().x) + ", " +
                                                         std::to_string(walk.back().z) + ")");
    }
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelPlaces, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

// Each level's progress is its own: a key shared by two zones would find a zone bought in another
// level (or twice in one), and an expansion's flag shared by two levels opens both walls at once (the
// zones' and the expansions' flags live side by side in the store, so they are checked together). The
// one shared key is none: the four named effects are reached through "effect", not through the key.
// Each level completes by itself: its goal counts every zone it has, the expansion's among them.
TEST(LevelKeys, EachLevelHasItsGoalAndNoTwoZonesOrExpansionsOfTheBuildShareAKey) {
    std::map<std::string, std::string> owner;  // key -> level and zone that holds it
    for (const leveltest::Level& level : leveltest::levels()) {
        auto store = engine::SettingsStore::openInMemory();
        const game::SavedProgressAttachment attached(*store);
        game::SavedProgress::set(game::SaveKeys::Level, level.index);
        app::GameSession session(LARIAT_SOURCE_DIR "/assets", 3);
        session.startAndSettle(kFrame);
        ASSERT_EQ(session.scenes().activeSceneIndex(), level.index) << level.scene << " did not load";
        engine::Scene& scene = session.scene();
        scene.frame(kFrame);  // the level's objects start: the goal counts its zones
        std::vector<std::pair<std::string, std::string>> keys;  // key, what holds it
        for (auto* z : scene.findComponents<game::BuyAnywhereTrigger>(true)) keys.emplace_back(z->saveName, pathOf(z->object()));
        for (auto* z : scene.findComponents<game::BuyAuctionAreae>(true)) keys.emplace_back(z->saveName, pathOf(z->object()));
        for (auto* z : scene.findComponents<game::BuyExpandArea>(true)) keys.emplace_back(z->saveName, pathOf(z->object()));
        const auto expansions = scene.findComponents<game::ExpandGame>(true);
        EXPECT_EQ(expansions.size(), 1u) << level.scene;
        for (auto* e : expansions) keys.emplace_back(e->saveExpand, pathOf(e->object()) + "'s expansion");

        const game::LevelGoal* goal = game::LevelGoal::instance;
        if (goal == nullptr) {
            ADD_FAILURE() << level.scene << " has no LevelGoal: it never completes by itself";
        } else {
            const std::size_t zones = keys.size() - expansions.size();
            EXPECT_EQ(static_cast<std::size_t>(goal->Total()) + goal->notCounted.size(), zones) << level.scene << ": the goal leaves zones out";
            EXPECT_GT(goal->Total(), 0) << level.scene;
            EXPECT_FALSE(goal->Met()) << level.scene << " is won on a fresh store";
        }
        for (const auto& [key, holder] : keys) {
            const std::string here = level.scene + " " + holder;
            EXPECT_FALSE(key.empty()) << here << " has no key";
            const auto [at, fresh] = owner.emplace(key, here);
            EXPECT_TRUE(fresh) << "\"" << key << "\" is the key of both " << at->second << " and " << here;
        }
    }
    EXPECT_FALSE(owner.empty());
}

}  // namespace
