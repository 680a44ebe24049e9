// Cost of one physics step on a ranch-sized scene: 2,000 volumes, 1,000 of them triggers, half of all
// volumes moving every step, over a 200 × 200 m area. Measured twice in the same run: through our layer
// (PhysicsWorld::step, which syncs the volumes from their transforms, finds the overlaps and delivers
// the callbacks to a trivial component on every object), and as the same scene driven by plain Bullet
// calls (the same shapes, moves and broadphase setting, btCollisionWorld::performDiscreteCollisionDetection,
// then a walk of the overlapping pair cache) with no game layer at all. The ratio of the two is what our
// layer costs on top of Bullet.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kVolumes = 2000;
constexpr int kTriggers = 1000;
constexpr float kArea = 200.0f;  // metres along x and along z
constexpr int kCycle = 250;      // steps until every mover is back where it started (5 s)

// One volume of the scene, shared by both runs.
struct Placed {
    bool trigger;
    bool sphere;
    glm::vec3 half;  // box half extents, or the radius in x
    glm::vec3 home;
    bool moving;
    float orbit;  // movers walk a circle of this radius around home
    float phase;
};

// Animals and carts (small solids), fences and troughs (long solids), pens, buy zones and pick-up
// spots (triggers, somewhat larger). Roughly one volume per 20 m²: busy, but not a pile-up.
std::vector<Placed> makeScene() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Placed> out;
    for (int i = 0; i < kVolumes; ++i) {
        Placed p{};
        p.trigger = i % 2 == 0;  // 1,000 of each
        p.sphere = unit(random) < 0.4f;
        if (p.trigger) {
            p.half = p.sphere ? glm::vec3(0.75f + 1.5f * unit(random)) :
                                glm::vec3(0.5f + 1.5f * unit(random), 1.0f, 0.5f + 1.5f * unit(random));
        } else {
            p.half = p.sphere ? glm::vec3(0.3f + 0.5f * unit(random)) :
                                glm::vec3(0.25f + 1.5f * unit(random), 0.5f, 0.25f + 0.5f * unit(random));
        }
        p.home = glm::vec3((unit(random) - 0.5f) * kArea, p.half.y, (unit(random) - 0.5f) * kArea);
        p.moving = (i / 2) % 2 == 0;  // half the triggers and half the solids
        p.orbit = 1.5f + 2.5f * unit(random);  // 2 to 5 m/s along a circle
        p.phase = 6.2831853f * unit(random);
        out.push_back(p);
    }
    return out;
}

const std::vector<Placed>& scene() {
    static const std::vector<Placed> placed = makeScene();
    return placed;
}

// Where each moving volume is at each step of the cycle, computed once so both runs pay nothing for it.
const std::vector<std::vector<glm::vec3>>& path() {
    static const std::vector<std::vector<glm::vec3>> table = [] {
        std::vector<std::vector<glm::vec3>> t(kCycle);
        for (int s = 0; s < kCycle; ++s) {
            for (const Placed& p : scene()) {
                if (!p.moving) continue;
                const float a = p.phase + 6.2831853f * static_cast<float>(s) / kCycle;
                t[s].push_back(p.home + p.orbit * glm::vec3(std::cos(a), 0.0f, std::sin(a)));
            }
        }
        return t;
    }();
    return table;
}

// What a game component does with a stay: almost nothing.
class Counter : public engine::Component {
public:
    long stays = 0;

protected:
    void onTriggerStay(engine::Volume&) override { ++stays; }
};

// ---- our layer --------------------------------------------------------------------------------

struct Layered {
    engine::Scene scene;
    engine::PhysicsWorld& physics = scene.system<engine::PhysicsWorld>();
    std::vector<engine::Transform*> movers;
    std::vector<Counter*> counters;
    int step = 0;

    Layered() {
        for (const Placed& p : ::scene()) {
            engine::SceneObject& o = scene.createObject("Thing");
            o.transform().setPosition(p.home);
            engine::Volume* v;
            if (p.sphere) {
                auto& s = o.addComponent<engine::SphereVolume>();
                s.radius = p.half.x;
                v = &s;
            } else {
                auto& b = o.addComponent<engine::BoxVolume>();
                b.size = p.half * 2.0f;
                v = &b;
            }
            v->isTrigger = p.trigger;
            counters.push_back(&o.addComponent<Counter>());
            if (p.moving) movers.push_back(&o.transform());
        }
        for (int i = 0; i < kCycle; ++i) advance();  // a settled broadphase and pair cache
    }

    void advance() {
        const std::vector<glm::vec3>& at = path()[step % kCycle];
        for (std::size_t i = 0; i < movers.size(); ++i) movers[i]->setLocalPosition(at[i]);
        physics.step();
        ++step;
    }
};

Layered& layered() {
    static Layered l;
    return l;
}

// ---- plain Bullet ---------------------------------------------------------------------------

struct Raw {
    static constexpr int kTrigger = 1 << 8;
    static constexpr int kSolid = 1 << 9;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> bodies;
    std::vector<btCollisionObject*> movers;
    btManifoldArray manifolds;
    long overlaps = 0;
    int step = 0;

    Raw() {
        broadphase.m_deferedcollide = true;  // as our layer sets it, so the ratio measures the layer alone
        for (const Placed& p : scene()) {
            std::unique_ptr<btCollisionShape> shape;
            if (p.sphere) {
                shape = std::make_unique<btSphereShape>(p.half.x);
            } else {
                auto box = std::make_unique<btBoxShape>(btVector3(p.half.x, p.half.y, p.half.z));
                box->setMargin(std::min({0.01f, box->getMargin(), 0.1f * std::min({p.half.x, p.half.y, p.half.z})}));
                shape = std::move(box);
            }
            auto body = std::make_unique<btCollisionObject>();
            body->setCollisionShape(shape.get());
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(p.home.x, p.home.y, p.home.z));
            body->setWorldTransform(t);
            // The same rule as ours: solids pair with triggers only.
            world.addCollisionObject(body.get(), p.trigger ? kTrigger : kSolid,
                                     p.trigger ? (kTrigger | kSolid) : kTrigger);
            if (p.moving) movers.push_back(body.get());
            shapes.push_back(std::move(shape));
            bodies.push_back(std::move(body));
        }
        for (int i = 0; i < kCycle; ++i) advance();
    }

    ~Raw() {
        for (auto& b : bodies) world.removeCollisionObject(b.get());
    }

    void advance() {
        const std::vector<glm::vec3>& at = path()[step % kCycle];
        for (std::size_t i = 0; i < movers.size(); ++i) {
            movers[i]->getWorldTransform().setOrigin(btVector3(at[i].x, at[i].y, at[i].z));
        }
        world.performDiscreteCollisionDetection();
        // A pair overlaps when one of its contact points penetrates.
        overlaps = 0;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            if (!pairs[i].m_algorithm) continue;
            manifolds.resize(0);
            pairs[i].m_algorithm->getAllContactManifolds(manifolds);
            bool touching = false;
            for (int m = 0; m < manifolds.size() && !touching; ++m) {
                for (int c = 0; c < manifolds[m]->getNumContacts() && !touching; ++c) {
                    touching = manifolds[m]->getContactPoint(c).getDistance() < 0;
                }
            }
            overlaps += touching;
        }
        ++step;
    }
};

Raw& raw() {
    static Raw r;
    return r;
}

void PhysicsStep(benchmark::State& state) {
    Layered& l = layered();
    for (auto _ : state) l.advance();
    state.counters["overlaps"] = static_cast<double>(l.physics.overlapCount());
}

void PhysicsStepRaw(benchmark::State& state) {
    Raw& r = raw();
    for (auto _ : state) r.advance();
    state.counters["overlaps"] = static_cast<double>(r.overlaps);
}

// Rounds of the two alternate, so a busy machine slows both alike rather than whichever ran second.
constexpr int kRounds = 7;
void registerRounds() {
    for (int i = 1; i <= kRounds; ++i) {
        const std::string round = "/round:" + std::to_string(i);
        benchmark::RegisterBenchmark(("PhysicsStep" + round).c_str(), PhysicsStep)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
        benchmark::RegisterBenchmark(("PhysicsStepRaw" + round).c_str(), PhysicsStepRaw)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
}

// Console output as usual, and the median real time per step over each benchmark's rounds.
class MedianReport : public benchmark::ConsoleReporter {
public:
    MedianReport() : ConsoleReporter(OO_None) {}  // no colour codes in front of the result lines
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.run_name.function_name;
            times_[name.substr(0, name.find('/'))].push_back(run.real_accumulated_time * 1e3 /
                                                              static_cast<double>(run.iterations));
        }
    }
    double medianMs(const std::string& name) {
        std::vector<double>& t = times_[name];
        if (t.empty()) return 0.0;
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    registerRounds();
    benchmark::Initialize(&argc, argv);
    MedianReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();

    // Both runs see the same scene at the same step: their overlap counts should agree.
    Layered& l = layered();
    Raw& r = raw();
    while (r.step % kCycle != l.step % kCycle) r.advance();
    long stays = 0;
    for (const Counter* c : l.counters) stays += c->stays;
    std::printf("scene: %d volumes (%d triggers), %zu moving; overlaps now %zu (raw Bullet %ld); %ld stays delivered\n",
                kVolumes, kTriggers, l.movers.size(), l.physics.overlapCount(), r.overlaps, stays);

    const double ours = report.medianMs("PhysicsStep");
    const double plain = report.medianMs("PhysicsStepRaw");
    if (ours <= 0.0 || plain <= 0.0) {
        std::printf("bench physics_step: missing\n");
        return 1;
    }
    std::printf("bench physics_step: %.3f ms\n", ours);
    std::printf("bench physics_step_raw: %.3f ms\n", plain);
    std::printf("bench physics_layer_ratio: %.2f x\n", ours / plain);
    return 0;
}
