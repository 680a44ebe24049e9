// Cost of navigation per frame: 1,000 agents walking on a 200 x 200 level with obstacles, through our
// NavWorld and through Detour's crowd alone; the longest frame while a slid-away wall's area is
// rebuilt, with the tiles built on worker threads and on the game thread; and the full build of the
// level at scene load.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Random.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kAgents = 1000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 100.0f;                // the level spans -100..100 in x and z
const glm::vec3 kWallHome(0.0f, 1.5f, 50.0f);  // closes the pen at z 50..96
constexpr float kWallSlide = -46.3f;           // along the wall's local x, as the expansion does
constexpr int kSlideFrames = 60;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void addBox(engine::Scene& scene, const char* name, glm::vec3 pos, glm::vec3 size, float yaw = 0.0f) {
    engine::SceneObject& o = scene.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    engine::BoxVolume& v = o.addComponent<engine::BoxVolume>();
    v.size = size;
    v.navObstacle = true;
}

// The level: open ground, scattered rocks, a pen closed by a wall that slides away.
engine::SceneObject& buildLevel(engine::Scene& scene, engine::Random& rng) {
    engine::SceneObject& ground = scene.createObject("Ground");
    ground.addComponent<engine::WalkableSurface>().size = glm::vec3(2.0f * kHalf, 0.0f, 2.0f * kHalf);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p(rng.range(-95.0f, 95.0f), 1.0f, rng.range(-95.0f, 45.0f));
        addBox(scene, "Rock", p, glm::vec3(rng.range(1.0f, 6.0f), 2.0f, rng.range(1.0f, 6.0f)),
               rng.range(0.0f, 360.0f));
    }
    addBox(scene, "FenceWest", glm::vec3(-23.5f, 1.5f, 73.0f), glm::vec3(1.0f, 3.0f, 46.0f));
    addBox(scene, "FenceEast", glm::vec3(23.5f, 1.5f, 73.0f), glm::vec3(1.0f, 3.0f, 46.0f));
    addBox(scene, "FenceNorth", glm::vec3(0.0f, 1.5f, 96.5f), glm::vec3(48.0f, 3.0f, 1.0f));
    engine::SceneObject& wall = scene.createObject("Wall");
    wall.transform().setPosition(kWallHome);
    engine::BoxVolume& v = wall.addComponent<engine::BoxVolume>();
    v.size = glm::vec3(46.0f, 3.0f, 1.0f);
    v.navObstacle = true;
    return wall;
}

glm::vec3 randomPoint(engine::Random& rng) {
    return glm::vec3(rng.range(-95.0f, 95.0f), 0.0f, rng.range(-95.0f, 95.0f));
}

// The same walkers in a crowd of Detour's own, set up as NavWorld sets up its crowd (same neighbour
// grid, avoidance settings and agent parameters), driven with plain Detour calls.
struct RawCrowd {
    dtCrowd* crowd = dtAllocCrowd();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    engine::Random rng{11};
    std::vector<glm::vec3> targets;
    std::vector<glm::vec3> positions;

    explicit RawCrowd(dtNavMesh* mesh) {
        crowd->init(kAgents, 1.0f, mesh);
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        query->init(mesh, 2048);
    }
    ~RawCrowd() {
        dtFreeNavMeshQuery(query);
        dtFreeCrowd(crowd);
    }

    void add(const glm::vec3& at, const glm::vec3& target) {
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = p.radius * 8.0f;
        p.pathOptimizationRange = p.radius * 12.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        const int idx = crowd->addAgent(&at.x, &p);
        targets.push_back(target);
        positions.push_back(at);
        request(idx, target);
    }

    void request(int idx, const glm::vec3& target) {
        const float ext[3] = {3.0f, 3.0f, 3.0f};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&target.x, ext, &filter, &ref, nearest);
        if (ref) crowd->requestMoveTarget(idx, ref, nearest);
    }

    // Detour's step, the positions read back, and the same retargeting as the game side does.
    void frame() {
        crowd->update(kDt, nullptr);
        for (int i = 0; i < static_cast<int>(positions.size()); ++i) {
            const float* q = crowd->getAgent(i)->npos;
            positions[i] = glm::vec3(q[0], q[1], q[2]);
            if (glm::distance(positions[i], targets[i]) < 1.0f) {
                targets[i] = randomPoint(rng);
                request(i, targets[i]);
            }
        }
        benchmark::DoNotOptimize(positions.data());
    }
};

// One level with 1,000 agents under way through NavWorld, and the same agents in a raw crowd,
// both walked for a while from the same start so that both are measured in the same kind of state.
struct Walkers {
    engine::Scene scene;
    engine::Random rng{11};
    engine::NavWorld* world = nullptr;
    engine::SceneObject* wall = nullptr;
    std::vector<engine::NavAgent*> agents;
    std::unique_ptr<RawCrowd> raw;

    explicit Walkers(int rebuildWorkers = engine::NavSettings{}.rebuildWorkers) {
        engine::Random layout(7);
        wall = &buildLevel(scene, layout);
        world = &scene.system<engine::NavWorld>();
        engine::NavSettings settings = world->settings();
        settings.rebuildWorkers = rebuildWorkers;
        world->setSettings(settings);
        world->build();
        raw = std::make_unique<RawCrowd>(world->detourMesh());
        while (static_cast<int>(agents.size()) < kAgents) {
            const glm::vec3 at = randomPoint(layout);
            if (!world->sampleNearest(at, 0.5f)) continue;
            engine::SceneObject& o = scene.createObject("Walker");
            o.transform().setPosition(at);
            engine::NavAgent& a = o.addComponent<engine::NavAgent>();
            agents.push_back(&a);
            glm::vec3 target;
            do {
                target = randomPoint(layout);
            } while (!a.setDestination(target));
            raw->add(at, target);
        }
        for (int i = 0; i < 600; ++i) {
            frame();
            raw->frame();
        }
    }

    void retarget(engine::NavAgent& a) {
        while (!a.setDestination(randomPoint(rng))) {
        }
    }

    // What game code does each frame: a new destination for whoever got there.
    void frame() {
        world->step(kDt);
        for (engine::NavAgent* a : agents) {
            if (glm::distance(a->transform().position(), a->destination()) < 1.0f) retarget(*a);
        }
    }
};

Walkers& walkers() {
    static Walkers w;
    return w;
}

// The same level and walkers with changed tiles rebuilt on the game thread, within the step.
Walkers& walkersRebuildingInline() {
    static Walkers w(0);
    return w;
}

constexpr int kStepFrames = 300;

void NavStep(benchmark::State& state) {
    Walkers& w = walkers();
    for (auto _ : state) w.frame();
    state.counters["agents"] = w.world->agentCount();
}
BENCHMARK(NavStep)->Iterations(kStepFrames)->Unit(benchmark::kMillisecond);

void NavStepRaw(benchmark::State& state) {
    Walkers& w = walkers();
    for (auto _ : state) w.raw->frame();
}
BENCHMARK(NavStepRaw)->Iterations(kStepFrames)->Unit(benchmark::kMillisecond);

// The longest and the median navigation step while a slid-away wall's tiles are rebuilt, per
// setting of the rebuild threads (0: on the game thread).
struct RebuildFrames {
    double longest = -1.0;
    double median = -1.0;
};
std::map<int, RebuildFrames> rebuildFrames;

// Slides the wall away over a second, as the expansion does, with the agents walking; the time of
// the longest navigation step until every touched tile is rebuilt. The wall comes back untimed.
void NavRebuildLongestFrame(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    Walkers& w = workers > 0 ? walkers() : walkersRebuildingInline();
    engine::Transform& wall = w.wall->transform();
    int frames = 0;
    std::vector<double> all;
    double worst = 0.0;
    for (auto _ : state) {
        double longest = 0.0;
        frames = 0;
        for (int f = 0; f < kSlideFrames || w.world->rebuilding(); ++f, ++frames) {
            const float t = std::min(1.0f, static_cast<float>(f + 1) / kSlideFrames);
            wall.setPosition(kWallHome + glm::vec3(kWallSlide * t, 0.0f, 0.0f));
            const auto t0 = Clock::now();
            w.frame();
            const double took = msSince(t0);
            longest = std::max(longest, took);
            all.push_back(took);
        }
        worst = std::max(worst, longest);
        state.SetIterationTime(longest / 1000.0);
        wall.setPosition(kWallHome);
        do {
            w.frame();
        } while (w.world->rebuilding());
    }
    std::sort(all.begin(), all.end());
    state.counters["frames"] = frames;
    rebuildFrames[workers] = {worst, all.empty() ? -1.0 : all[all.size() / 2]};
}
BENCHMARK(NavRebuildLongestFrame)
    ->Arg(engine::NavSettings{}.rebuildWorkers)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The whole level from nothing, as at scene load (the first frame waits for it).
void NavFullBuild(benchmark::State& state) {
    engine::Scene scene;
    engine::Random rng(7);
    buildLevel(scene, rng);
    engine::NavWorld& world = scene.system<engine::NavWorld>();
    engine::NavSettings settings = world.settings();
    settings.buildWorkers = static_cast<int>(state.range(0));
    world.setSettings(settings);
    for (auto _ : state) world.build();
    state.counters["tiles"] = world.tileCount();
    int polygons = 0;
    const dtNavMesh* mesh = world.detourMesh();
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header) polygons += tile->header->polyCount;
    }
    state.counters["polygons"] = polygons;
}
// One thread, and as many as a scene load uses by default.
BENCHMARK(NavFullBuild)->Arg(1)->Arg(engine::NavSettings{}.buildWorkers)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the real time per iteration of each benchmark by name.
class Report : public benchmark::ConsoleReporter {
public:
    Report() : ConsoleReporter(OO_None) {}  // no colour codes in front of the result lines
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            ms_[run.benchmark_name()] = run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations);
        }
    }
    double ms(const std::string& name) const {
        auto it = ms_.find(name);
        return it == ms_.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Report report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    const double step = report.ms("NavStep/iterations:300");
    const double raw = report.ms("NavStepRaw/iterations:300");
    const RebuildFrames threaded = rebuildFrames[engine::NavSettings{}.rebuildWorkers];
    const RebuildFrames inline_ = rebuildFrames[0];
    const double rebuild = threaded.longest;
    const double fullOneCore = report.ms("NavFullBuild/1");
    const double full = report.ms("NavFullBuild/" + std::to_string(engine::NavSettings{}.buildWorkers));
    if (step < 0 || raw < 0 || rebuild < 0 || inline_.longest < 0 || full < 0 || fullOneCore < 0) {
        std::printf("bench nav_step: missing\n");
        return 1;
    }
    std::printf("bench nav_full_build_one_core: %.3f ms\n", fullOneCore);
    std::printf("bench nav_step: %.3f ms\n", step);
    std::printf("bench nav_step_raw: %.3f ms\n", raw);
    std::printf("bench nav_layer_ratio: %.3f x\n", step / raw);
    // The longest step against the median step of the same frames: what the rebuild adds to a frame.
    std::printf("bench nav_rebuild_longest_frame: %.3f ms\n", rebuild);
    std::printf("bench nav_rebuild_median_frame: %.3f ms\n", threaded.median);
    std::printf("bench nav_rebuild_hitch: %.3f ms\n", rebuild - threaded.median);
    std::printf("bench nav_rebuild_longest_frame_game_thread: %.3f ms\n", inline_.longest);
    std::printf("bench nav_rebuild_median_frame_game_thread: %.3f ms\n", inline_.median);
    std::printf("bench nav_rebuild_hitch_game_thread: %.3f ms\n", inline_.longest - inline_.median);
    std::printf("bench nav_full_build: %.3f ms\n", full);
    return 0;
}
