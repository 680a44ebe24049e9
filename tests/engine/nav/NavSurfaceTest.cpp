// The walkable surface: where it is, where obstacles cut it, and how it follows the level when walls
// move, obstacles switch off and ground switches on.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NavLevel.h"
#include "engine/nav/NavBox.h"
#include "engine/nav/NavTileWorkers.h"
#include "engine/nav/WalkableMesh.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#endif

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;

namespace {

struct NearestCase {
    std::string name;
    glm::vec3 point;
    float radius;
    bool found;
    float minDistance = 0.0f;  // from `point` to what was found
    float maxDistance = 0.0f;
};

// Ground 20 x 20 around the origin; a 4 x 4 rock in the middle; a thin 8 m wall turned 45° at (5, -5).
// The surface keeps an agent radius (0.5 m, 2 cells of 0.3 m) from every edge.
TEST(NavSurface, NearestWalkablePoint) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 20.0f));
    level.obstacle(glm::vec3(0.0f), glm::vec3(4.0f, 2.0f, 4.0f));
    level.obstacle(glm::vec3(5.0f, 0.0f, -5.0f), glm::vec3(8.0f, 2.0f, 1.0f), 45.0f);
    const glm::vec3 besideWall = glm::vec3(5.0f, 0.0f, -5.0f) + 2.0f * glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));

    const std::vector<NearestCase> cases = {
        {"inside the hole, small radius", {0.0f, 0.0f, 0.0f}, 1.0f, false},
        {"inside the hole, radius past its edge", {0.0f, 0.0f, 0.0f}, 4.0f, true, 2.2f, 3.1f},
        {"outside the surface, small radius", {13.0f, 0.0f, 0.0f}, 2.0f, false},
        {"outside the surface, radius past its edge", {13.0f, 0.0f, 0.0f}, 5.0f, true, 3.2f, 4.0f},
        {"above open ground", {5.0f, 1.0f, 5.0f}, 1.5f, true, 0.99f, 1.01f},
        // Inside the turned wall's world-aligned bounds but well clear of the wall itself.
        {"beside a turned wall", besideWall, 0.3f, true, 0.0f, 0.01f},
        {"on a turned wall", {5.0f, 0.0f, -5.0f}, 0.6f, false},
        {"negative radius", {5.0f, 0.0f, 5.0f}, -1.0f, false},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<glm::vec3> p = level.nav.sampleNearest(c.point, c.radius);
        ASSERT_EQ(p.has_value(), c.found);
        if (!p) continue;
        const float d = glm::distance(*p, c.point);
        EXPECT_GE(d, c.minDistance);
        EXPECT_LE(d, c.maxDistance);
        EXPECT_NEAR(p->y, 0.0f, 1e-3f);
        // Never in the rock's hole.
        EXPECT_TRUE(std::abs(p->x) > 2.0f || std::abs(p->z) > 2.0f);
    }
}

TEST(NavSurface, RaisedAndSwitchedOffGround) {
    NavLevel level;
    WalkableSurface& low = level.ground(glm::vec3(0.0f), glm::vec2(10.0f, 10.0f));
    WalkableSurface& high = level.ground(glm::vec3(20.0f, 3.0f, 0.0f), glm::vec2(10.0f, 10.0f));
    high.setEnabled(false);
    level.frames(1);
    EXPECT_FALSE(level.nav.sampleNearest(glm::vec3(20.0f, 3.0f, 0.0f), 1.0f));
    const auto onLow = level.nav.sampleNearest(glm::vec3(0.0f, 0.5f, 0.0f), 1.0f);
    ASSERT_TRUE(onLow);
    EXPECT_NEAR(onLow->y, 0.0f, 1e-3f);

    // Switched on, and the low ground switched off: the change shows once its tiles are rebuilt.
    high.setEnabled(true);
    low.object().setActive(false);
    ASSERT_TRUE(level.settle());
    const auto onHigh = level.nav.sampleNearest(glm::vec3(20.0f, 3.5f, 0.0f), 1.0f);
    ASSERT_TRUE(onHigh);
    EXPECT_NEAR(onHigh->y, 3.0f, 1e-3f);
    EXPECT_FALSE(level.nav.sampleNearest(glm::vec3(0.0f), 1.0f));
}

// Ways a level opens a closed-off area, each of which the surface must follow by itself.
struct OpeningCase {
    std::string name;
    std::function<std::function<void()>(NavLevel&)> build;  // lays out the level, returns how to open it
};

// A corridor 40 m long and 8 m wide from x -20 to 20; the far end is closed off until opened.
const std::vector<OpeningCase> kOpenings = {
    {"wall slid away",
     [](NavLevel& l) -> std::function<void()> {
         l.ground(glm::vec3(0.0f), glm::vec2(40.0f, 8.0f));
         BoxVolume& wall = l.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
         return [&wall] { wall.transform().setPosition(glm::vec3(0.0f, 1.5f, 46.3f)); };
     }},
    {"wall volume switched off",
     [](NavLevel& l) -> std::function<void()> {
         l.ground(glm::vec3(0.0f), glm::vec2(40.0f, 8.0f));
         BoxVolume& wall = l.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
         return [&wall] { wall.setEnabled(false); };
     }},
    {"wall no longer an obstacle",
     [](NavLevel& l) -> std::function<void()> {
         l.ground(glm::vec3(0.0f), glm::vec2(40.0f, 8.0f));
         BoxVolume& wall = l.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
         return [&wall] { wall.navObstacle = false; };
     }},
    {"wall object destroyed",
     [](NavLevel& l) -> std::function<void()> {
         l.ground(glm::vec3(0.0f), glm::vec2(40.0f, 8.0f));
         BoxVolume& wall = l.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 10.0f));
         return [&l, &wall] { l.scene.destroy(wall.object()); };
     }},
    {"new ground switched on",
     [](NavLevel& l) -> std::function<void()> {
         l.ground(glm::vec3(-10.0f, 0.0f, 0.0f), glm::vec2(20.0f, 8.0f));
         WalkableSurface& expansion = l.ground(glm::vec3(10.0f, 0.0f, 0.0f), glm::vec2(20.0f, 8.0f));
         expansion.object().setActive(false);
         return [&expansion] { expansion.object().setActive(true); };
     }},
    {"bridge moved into a gap",
     [](NavLevel& l) -> std::function<void()> {
         l.ground(glm::vec3(-11.0f, 0.0f, 0.0f), glm::vec2(18.0f, 8.0f));
         l.ground(glm::vec3(11.0f, 0.0f, 0.0f), glm::vec2(18.0f, 8.0f));
         WalkableSurface& bridge = l.ground(glm::vec3(0.0f, 0.0f, 40.0f), glm::vec2(6.0f, 8.0f));
         return [&bridge] { bridge.transform().setPosition(glm::vec3(0.0f)); };
     }},
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class NavOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(NavOpening, FarSideBecomesReachableAndAnAgentWalksThere) {
    NavLevel level;
    const std::function<void()> open = GetParam().build(level);
    const glm::vec3 near(-15.0f, 0.0f, 0.0f);
    const glm::vec3 far(15.0f, 0.0f, 0.0f);
    NavAgent& walker = level.agent(near);
    walker.stoppingDistance = 0.3f;
    level.frames(1);
    EXPECT_FALSE(level.nav.reachable(near, far));
    EXPECT_FALSE(level.nav.pathLength(near, far));

    // Sent off while the way is shut: it gets as close as it can and waits there.
    const bool farIsWalkable = level.nav.sampleNearest(far, 0.5f).has_value();
    if (farIsWalkable) {
        ASSERT_TRUE(walker.setDestination(far));
        level.frames(600);
        EXPECT_LT(walker.transform().position().x, 0.0f);
        EXPECT_GT(walker.remainingDistance(), walker.stoppingDistance);
    }

    open();
    level.frames(1);
    EXPECT_TRUE(level.nav.rebuilding());  // the rebuild takes a few frames, not one
    ASSERT_TRUE(level.settle());
    const std::optional<float> length = level.nav.pathLength(near, far);
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, 30.0f, 1.0f);

    // Walks there by itself if it was already on its way; sent now otherwise.
    if (!farIsWalkable) {
        ASSERT_TRUE(walker.setDestination(far));
    }
    ASSERT_TRUE(level.runUntil([&] { return walker.hasPath() && walker.remainingDistance() <= 0.3f; }, 60 * 20));
    EXPECT_LT(flatDistance(walker.transform().position(), far), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Ways, NavOpening, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The physics world tells the surface of every volume that starts taking part, so an obstacle is
// seen in the first step after it appears, however it appears, and again when it goes.
TEST(NavSurface, ObstaclesAreSeenInTheStepAfterTheyComeAndGo) {
    struct Case {
        std::string name;
        // Lays out the wall across the corridor, not yet an obstacle; returns how to make it one and how
        // to take it away again.
        std::function<std::pair<std::function<void()>, std::function<void()>>(NavLevel&)> build;
    };
    auto wallObject = [](NavLevel& l) -> engine::SceneObject& {
        engine::SceneObject& o = l.scene.createObject("Wall");
        o.transform().setPosition(glm::vec3(0.0f, 1.5f, 0.0f));
        return o;
    };
    auto makeWall = [](engine::SceneObject& o) -> BoxVolume& {
        BoxVolume& v = o.addComponent<BoxVolume>();
        v.size = glm::vec3(1.0f, 3.0f, 10.0f);
        v.navObstacle = true;
        return v;
    };
    const std::vector<Case> cases = {
        {"volume added to an object that was there",
         [&](NavLevel& l) {
             engine::SceneObject& o = wallObject(l);
             l.frames(3);
             return std::make_pair(std::function<void()>([&makeWall, &o] { makeWall(o); }),
                                   std::function<void()>([&l, &o] { l.scene.destroy(*o.getComponent<BoxVolume>()); }));
         }},
        {"object made with its volume",
         [&](NavLevel& l) {
             auto made = std::make_shared<engine::ObjectRef>();
             return std::make_pair(std::function<void()>([&, made] { *made = &makeWall(wallObject(l)).object(); }),
                                   std::function<void()>([&l, made] { l.scene.destroy(**made); }));
         }},
        {"switched-off volume switched on",
         [&](NavLevel& l) {
             BoxVolume& v = makeWall(wallObject(l));
             v.setEnabled(false);
             return std::make_pair(std::function<void()>([&v] { v.setEnabled(true); }),
                                   std::function<void()>([&v] { v.setEnabled(false); }));
         }},
        {"object switched on under a switched-off parent",
         [&](NavLevel& l) {
             engine::SceneObject& holder = l.scene.createObject("Holder");
             holder.setActive(false);
             engine::SceneObject& o = wallObject(l);
             o.setParent(&holder);
             makeWall(o);
             return std::make_pair(std::function<void()>([&holder] { holder.setActive(true); }),
                                   std::function<void()>([&holder] { holder.setActive(false); }));
         }},
        {"trigger made solid",
         [&](NavLevel& l) {
             BoxVolume& v = makeWall(wallObject(l));
             v.isTrigger = true;
             return std::make_pair(std::function<void()>([&v] { v.isTrigger = false; }),
                                   std::function<void()>([&v] { v.isTrigger = true; }));
         }},
        {"volume marked as an obstacle",
         [&](NavLevel& l) {
             BoxVolume& v = makeWall(wallObject(l));
             v.navObstacle = false;
             return std::make_pair(std::function<void()>([&v] { v.navObstacle = true; }),
                                   std::function<void()>([&v] { v.navObstacle = false; }));
         }},
    };
    const glm::vec3 near(-8.0f, 0.0f, 0.0f);
    const glm::vec3 far(8.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavLevel level;
        level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 8.0f));
        auto [appear, vanish] = c.build(level);
        ASSERT_TRUE(level.settle());
        ASSERT_TRUE(level.nav.reachable(near, far));

        appear();
        level.frames(1);
        EXPECT_TRUE(level.nav.rebuilding()) << "seen in the first step";
        ASSERT_TRUE(level.settle());
        EXPECT_FALSE(level.nav.reachable(near, far));

        vanish();
        level.frames(1);
        EXPECT_TRUE(level.nav.rebuilding()) << "its going seen in the first step";
        ASSERT_TRUE(level.settle());
        EXPECT_TRUE(level.nav.reachable(near, far));
    }
}

// Volumes that were switched on before anyone asked for the walkable surface are obstacles from its
// first build; one that joins and goes within a frame leaves nothing behind.
TEST(NavSurface, VolumesFromBeforeTheSurfaceAndFleetingOnesCountRightly) {
    engine::Scene scene;
    engine::SceneObject& wall = scene.createObject("Wall");
    wall.transform().setPosition(glm::vec3(0.0f, 1.5f, 0.0f));
    BoxVolume& v = wall.addComponent<BoxVolume>();
    v.size = glm::vec3(1.0f, 3.0f, 10.0f);
    v.navObstacle = true;
    scene.frame(NavLevel::kDt);
    ASSERT_EQ(scene.findSystem<NavWorld>(), nullptr);

    // The ground asks for the walkable surface.
    engine::SceneObject& ground = scene.createObject("Ground");
    ground.addComponent<WalkableSurface>().size = glm::vec3(20.0f, 0.0f, 8.0f);
    NavWorld& nav = scene.system<NavWorld>();
    const glm::vec3 near(-8.0f, 0.0f, 0.0f);
    const glm::vec3 far(8.0f, 0.0f, 0.0f);
    EXPECT_FALSE(nav.reachable(near, far));

    scene.destroy(wall);
    engine::SceneObject& flash = scene.createObject("Flash");
    BoxVolume& brief = flash.addComponent<BoxVolume>();
    brief.size = glm::vec3(1.0f, 3.0f, 10.0f);
    brief.navObstacle = true;
    brief.setEnabled(false);
    brief.setEnabled(true);  // joins twice: still one obstacle
    scene.destroy(flash);    // and gone before the step
    for (int i = 0; i < 120 && (i < 2 || nav.rebuilding()); ++i) scene.frame(NavLevel::kDt);
    EXPECT_FALSE(nav.rebuilding());
    EXPECT_TRUE(nav.reachable(near, far));
}

// A wall that creeps a few millimetres a frame still opens the way: small moves add up.
TEST(NavSurface, CreepingObstacleIsFollowed) {
    NavLevel level;
    level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 3.0f));  // a path 3 m wide
    BoxVolume& wall = level.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 4.0f));
    const glm::vec3 near(-8.0f, 0.0f, 0.0f);
    const glm::vec3 far(8.0f, 0.0f, 0.0f);
    level.frames(1);
    ASSERT_FALSE(level.nav.reachable(near, far));
    for (float z = 0.0f; z < 4.5f; z += 0.009f) {
        wall.transform().setPosition(glm::vec3(0.0f, 1.5f, z));
        level.frames(1);
    }
    ASSERT_TRUE(level.settle());
    EXPECT_TRUE(level.nav.reachable(near, far));
}

// A level swapped for another in one frame (a load nobody followed with build()) is built whole at
// the next step rather than tile by tile.
TEST(NavSurface, ALevelSwappedInOneFrameIsBuiltWhole) {
    NavLevel level;
    WalkableSurface& old = level.ground(glm::vec3(0.0f), glm::vec2(120.0f, 120.0f));
    level.frames(1);
    level.scene.destroy(old.object());
    level.ground(glm::vec3(300.0f, 0.0f, 0.0f), glm::vec2(120.0f, 120.0f));
    level.frames(1);
    EXPECT_FALSE(level.nav.rebuilding());
    EXPECT_TRUE(level.nav.sampleNearest(glm::vec3(300.0f, 0.0f, 0.0f), 0.1f));
    EXPECT_FALSE(level.nav.sampleNearest(glm::vec3(0.0f), 1.0f));
}

// The rebuild after a change goes a few tiles per step, oldest first, until none is left; on worker
// threads a taken tile keeps its old ground until it is applied, and either way the surface comes out
// the same to the bit.
TEST(NavSurface, RebuildGoesAFewTilesPerStep) {
    const std::vector<NavBox> ground = {NavBox(glm::mat4(1.0f), glm::vec3(0.0f), glm::vec3(60.0f, 0.0f, 60.0f))};
    const std::vector<NavBox> wall = {
        NavBox(glm::mat4(1.0f), glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(30.0f, 3.0f, 1.0f))};
    std::vector<std::vector<std::optional<glm::vec3>>> surfaces;
    for (const int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        NavSettings settings;
        settings.tileCells = 20;  // 6 m tiles, so a 30 m strip touches many
        settings.rebuildWorkers = workers;
        WalkableMesh mesh(settings);
        mesh.buildAll(ground, {});
        const int tiles = mesh.tileCount();
        EXPECT_EQ(tiles, 100);
        EXPECT_TRUE(mesh.nearest(glm::vec3(1.0f, 0.0f, 1.0f), 0.1f));

        // A wall is put down across the middle.
        mesh.markChanged(wall[0].min(), wall[0].max());
        const std::size_t queued = mesh.queuedTiles();
        EXPECT_GT(queued, 4u);
        EXPECT_EQ(mesh.rebuildQueued(3, ground, wall), 3);
        EXPECT_EQ(mesh.queuedTiles(), queued - 3);
        EXPECT_EQ(mesh.tilesInBuild(), workers > 0 ? 3u : 0u);
        while (mesh.queuedTiles() > 0) {
            mesh.applyRebuilt();
            mesh.rebuildQueued(3, ground, wall);
        }
        // The last tiles taken still stand as they were until they are applied.
        EXPECT_EQ(mesh.nearest(glm::vec3(1.0f, 0.0f, 0.0f), 0.5f).has_value(), workers > 0);
        mesh.applyRebuilt();
        EXPECT_EQ(mesh.tilesInBuild(), 0u);
        EXPECT_FALSE(mesh.nearest(glm::vec3(1.0f, 0.0f, 0.0f), 0.5f));
        EXPECT_TRUE(mesh.nearest(glm::vec3(1.0f, 0.0f, 3.0f), 0.1f));
        EXPECT_EQ(mesh.tileCount(), tiles);

        // Marking again what is already queued does not queue it twice.
        mesh.markChanged(wall[0].min(), wall[0].max());
        const std::size_t again = mesh.queuedTiles();
        mesh.markChanged(wall[0].min(), wall[0].max());
        EXPECT_EQ(mesh.queuedTiles(), again);

        std::vector<std::optional<glm::vec3>> points;
        for (float x = -29.0f; x < 29.0f; x += 0.7f) {
            for (float z = -29.0f; z < 29.0f; z += 0.9f) {
                const auto spot = mesh.nearest(glm::vec3(x, 0.0f, z), 2.0f);
                points.push_back(spot ? std::optional<glm::vec3>(spot->point) : std::nullopt);
            }
        }
        surfaces.push_back(std::move(points));

        // Taken but not applied when the surface goes, or when a full build replaces it: dropped safely.
        mesh.rebuildQueued(3, ground, wall);
        if (workers > 0) {
            EXPECT_GT(mesh.tilesInBuild(), 0u);
            mesh.buildAll(ground, wall);
            EXPECT_EQ(mesh.tilesInBuild(), 0u);
            mesh.markChanged(wall[0].min(), wall[0].max());
            mesh.rebuildQueued(3, ground, {});
        }
    }
    EXPECT_EQ(surfaces[0], surfaces[1]);
}

// Tiles rebuilt on worker threads join the surface in the step after the one that took them, never
// sooner however early the threads are done, so a run replays exactly on any machine; rebuilt on the
// game thread they join in the step that took them.
TEST(NavSurface, RebuiltTilesJoinAtAFixedStep) {
    struct Case {
        int workers;
        int stepsUntilOpen;  // counted from the step that sees the wall go
    };
    const glm::vec3 near(-8.0f, 0.0f, 0.0f);
    const glm::vec3 far(8.0f, 0.0f, 0.0f);
    for (const Case c : {Case{0, 1}, Case{2, 2}, Case{1, 2}}) {
        SCOPED_TRACE(c.workers);
        NavLevel level;
        NavSettings settings = level.nav.settings();
        settings.rebuildWorkers = c.workers;
        settings.rebuildTilesPerFrame = 16;  // every touched tile in one step
        level.nav.setSettings(settings);
        level.ground(glm::vec3(0.0f), glm::vec2(20.0f, 6.0f));
        BoxVolume& wall = level.obstacle(glm::vec3(0.0f), glm::vec3(1.0f, 3.0f, 8.0f));
        level.frames(1);
        ASSERT_FALSE(level.nav.reachable(near, far));

        wall.setEnabled(false);
        for (int step = 1; step <= 3; ++step) {
            level.frames(1);
            // Time enough for any thread to have finished: the tiles must still wait for their step.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(level.nav.reachable(near, far), step >= c.stepsUntilOpen) << "after step " << step;
            EXPECT_EQ(level.nav.rebuilding(), step < c.stepsUntilOpen) << "after step " << step;
        }
        // Taken and not yet joined when the level goes: the threads are stopped and nothing leaks.
        wall.setEnabled(true);
        level.frames(1);
        EXPECT_EQ(level.nav.rebuilding(), c.workers > 0);
    }
}

#if defined(__linux__)
// Field `n` (counted from 1) of a thread's stat line in /proc, for n past the name (which may hold
// spaces and closes with the line's last parenthesis).
int statField(const std::filesystem::path& stat, int n) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= n && rest >> field; ++i) {
    }
    return std::stoi(field);
}
constexpr int kNicenessField = 19;
constexpr int kPolicyField = 41;

// The tile builders sit behind the game's thread on the cores they share, so a rebuild fills the
// time the frame leaves over rather than lengthening the frame; the thread that hands them work keeps
// its place.
TEST(NavSurface, TileBuildsRunBehindTheGameThread) {
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int mine = getpriority(PRIO_PROCESS, self);
    ASSERT_EQ(errno, 0);
    if (mine >= NavTileWorkers::kNiceness) GTEST_SKIP() << "the test itself runs at niceness " << mine;

    NavSettings settings;
    settings.tileCells = 20;
    NavTileWorkers workers(settings, 2);
    NavTileWorkers::Batch batch;
    batch.surfaces = {NavBox(glm::mat4(1.0f), glm::vec3(0.0f), glm::vec3(20.0f, 0.0f, 20.0f))};
    batch.tiles = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
    workers.submit(batch);
    workers.wait(batch);
    EXPECT_FALSE(batch.built[0].empty());

    // Every builder thread is behind, in the class that never takes the core from the thread that
    // woke it; the thread that handed the work over is as it was. A builder moves itself behind as it
    // starts, and on a busy machine one may not have started yet when the other has built every tile:
    // it is given a few seconds to get there.
    const auto countBehind = [&] {
        int behind = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            if (task.path().filename() == std::to_string(self)) continue;
            const std::filesystem::path stat = task.path() / "stat";
            if (statField(stat, kNicenessField) == NavTileWorkers::kNiceness &&
                statField(stat, kPolicyField) == SCHED_BATCH)
                ++behind;
        }
        return behind;
    };
    int behind = countBehind();
    for (int tries = 0; behind < 2 && tries < 500; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        behind = countBehind();
    }
    EXPECT_EQ(behind, 2);
    const std::string mineStat = "/proc/self/task/" + std::to_string(self) + "/stat";
    EXPECT_EQ(statField(mineStat, kNicenessField), mine);
    EXPECT_EQ(statField(mineStat, kPolicyField), sched_getscheduler(0));
}
#endif

// Tiles built side by side make the same surface as tiles built one after another.
TEST(NavSurface, BuildWorkersDoNotChangeTheResult) {
    NavSettings settings;
    settings.tileCells = 24;
    const std::vector<NavBox> ground = {NavBox(glm::mat4(1.0f), glm::vec3(0.0f), glm::vec3(60.0f, 0.0f, 40.0f))};
    std::vector<NavBox> rocks;
    for (int i = 0; i < 12; ++i) {
        const glm::mat4 at =
            glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(-25.0f + 4.5f * i, 1.0f, 3.0f * (i % 5) - 6.0f)),
                        glm::radians(17.0f * i), glm::vec3(0, 1, 0));
        rocks.emplace_back(at, glm::vec3(0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
    }
    WalkableMesh one(settings);
    WalkableMesh four(settings);
    one.buildAll(ground, rocks, 1);
    four.buildAll(ground, rocks, 4);
    ASSERT_EQ(one.tileCount(), four.tileCount());
    for (float x = -29.0f; x < 29.0f; x += 1.3f) {
        for (float z = -19.0f; z < 19.0f; z += 1.1f) {
            const auto a = one.nearest(glm::vec3(x, 0.0f, z), 2.0f);
            const auto b = four.nearest(glm::vec3(x, 0.0f, z), 2.0f);
            ASSERT_EQ(a.has_value(), b.has_value());
            if (a) {
                EXPECT_EQ(a->point, b->point);
            }
        }
    }
}

}  // namespace
