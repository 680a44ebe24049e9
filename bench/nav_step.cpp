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

#include "NavWalkers.h"

namespace {

using namespace nav_bench;

constexpr int kAgents = 1000;

Walkers& walkers() {
    static Walkers w(kAgents);
    return w;
}

// The same level and walkers with changed tiles rebuilt on the game thread, within the step.
Walkers& walkersRebuildingInline() {
    static Walkers w(kAgents, 600, 0);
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
