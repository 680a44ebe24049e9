#pragma once

// The navigation benchmarks' level and walkers: a 200 x 200 level with obstacles and a wall that
// slides away, agents walking it through NavWorld, and the same agents in a crowd of Detour's own.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Random.h"
#include "engine/scene/Scene.h"

namespace nav_bench {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 100.0f;                // the level spans -100..100 in x and z
const glm::vec3 kWallHome(0.0f, 1.5f, 50.0f);  // closes the pen at z 50..96
constexpr float kWallSlide = -46.3f;           // along the wall's local x, as the expansion does
constexpr int kSlideFrames = 60;

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

inline void addBox(engine::Scene& scene, const char* name, glm::vec3 pos, glm::vec3 size, float yaw = 0.0f) {
    engine::SceneObject& o = scene.createObject(name);
    o.transform().setPosition(pos);
    o.transform().setEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    engine::BoxVolume& v = o.addComponent<engine::BoxVolume>();
    v.size = size;
    v.navObstacle = true;
}

// The level: open ground, scattered rocks, a pen closed by a wall that slides away.
inline engine::SceneObject& buildLevel(engine::Scene& scene, engine::Random& rng) {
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

inline glm::vec3 randomPoint(engine::Random& rng) {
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

    RawCrowd(dtNavMesh* mesh, int capacity) {
        crowd->init(capacity, 1.0f, mesh);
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

// One level with `count` agents under way through NavWorld, and the same agents in a raw crowd, both
// walked for `settle` frames from the same start so that both are measured in the same kind of state.
struct Walkers {
    engine::Scene scene;
    engine::Random rng{11};
    engine::NavWorld* world = nullptr;
    engine::SceneObject* wall = nullptr;
    std::vector<engine::NavAgent*> agents;
    std::unique_ptr<RawCrowd> raw;

    // `rebuildWorkers` threads rebuild changed tiles (0: the game thread, within the step).
    explicit Walkers(int count, int settle = 600, int rebuildWorkers = engine::NavSettings{}.rebuildWorkers) {
        engine::Random layout(7);
        wall = &buildLevel(scene, layout);
        world = &scene.system<engine::NavWorld>();
        engine::NavSettings settings = world->settings();
        settings.rebuildWorkers = rebuildWorkers;
        world->setSettings(settings);
        world->build();
        raw = std::make_unique<RawCrowd>(world->detourMesh(), count);
        while (static_cast<int>(agents.size()) < count) {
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
        for (int i = 0; i < settle; ++i) {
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

}  // namespace nav_bench
