// Per-frame cost of the scene: ticking many components, resuming many waiting routines.
#include "BenchReport.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kCount = 10000;

// Does a little work per tick so the loop cannot be optimised away.
class Spinner : public engine::Component {
public:
    float angle = 0.0f;

protected:
    void onTick(float dt) override { angle += 90.0f * dt; }
};

class Waiter : public engine::Component {
public:
    int resumed = 0;
    engine::Routine loop() {
        for (;;) {
            co_await engine::nextFrame();
            ++resumed;
        }
    }
};

void TickComponents(benchmark::State& state) {
    engine::Scene scene;
    // A realistic spread: a few components on each of many objects.
    for (int i = 0; i < kCount / 2; ++i) {
        engine::SceneObject& o = scene.createObject("Spinner");
        o.addComponent<Spinner>();
        o.addComponent<Spinner>();
    }
    scene.tick(1.0f / 60.0f);  // starts them
    for (auto _ : state) {
        scene.tick(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(scene.findComponent<Spinner>()->angle);
}
BENCHMARK(TickComponents)->Unit(benchmark::kMicrosecond);

void ResumeRoutines(benchmark::State& state) {
    engine::Scene scene;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kCount / 10; ++i) {
        engine::SceneObject& o = scene.createObject("Waiter");
        Waiter& w = o.addComponent<Waiter>();
        for (int k = 0; k < 10; ++k) w.startRoutine(w.loop());
        waiters.push_back(&w);
    }
    for (auto _ : state) {
        scene.clock().beginFrame(1.0 / 60.0);
        scene.scheduler().update();
    }
    benchmark::DoNotOptimize(waiters.front()->resumed);
}
BENCHMARK(ResumeRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchReport::run(argc, argv,
                            {{"TickComponents", "tick_per_component", "ns", kCount},
                             {"ResumeRoutines", "resume_per_routine", "ns", kCount}});
}
