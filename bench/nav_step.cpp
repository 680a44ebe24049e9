// Cost of navigation per frame: 1,000 agents walking on a 200 x 200 level with obstacles, through our
// NavWorld and through Detour's crowd alone; the longest frame while a slid-away wall's area is
// rebuilt, with the tiles built on worker threads and on the game thread, and with a herd of the first
// level's size, each beside the same walkers' frames without a change; and the full build of the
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
#include <thread>
#include <time.h>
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

// The longest and the median navigation step over the frames of a wall's slide and the rebuild after
// it, by the clock and in the game thread's own processor time (which others' work on a shared machine
// barely moves), per case.
struct StepFigures {
    double longest = -1.0, median = -1.0;        // the clock, ms
    double longestCpu = -1.0, medianCpu = -1.0;  // the game thread's processor time, ms
};
std::map<std::string, StepFigures> rebuildFrames;

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

StepFigures figures(std::vector<double> clock, std::vector<double> cpu) {
    if (clock.empty()) return {};
    std::sort(clock.begin(), clock.end());
    std::sort(cpu.begin(), cpu.end());
    return {clock.back(), clock[clock.size() / 2], cpu.back(), cpu[cpu.size() / 2]};
}

// The level's 1,000 walkers, the same with the tiles rebuilt on the game thread, and a herd of the
// first level's size (about a hundred animals and customers).
enum Case : int { kThreads, kGameThread, kLevelHerd };
constexpr int kLevelAgents = 100;
const char* const kCaseNames[] = {"threads", "game_thread", "level_herd"};

Walkers& walkersOf(Case c) {
    static Walkers levelHerd(kLevelAgents);
    return c == kThreads ? walkers() : c == kGameThread ? walkersRebuildingInline() : levelHerd;
}

// Slides the wall away over a second, as the expansion does, with the agents walking, and times every
// step until each touched tile is rebuilt (each frame 1/60 s long, as in the window); then the same number of steps with the wall standing where
// it ended (`*_still`, what the same walkers cost without a rebuild). The wall comes back untimed.
void NavRebuildLongestFrame(benchmark::State& state) {
    const Case c = static_cast<Case>(state.range(0));
    Walkers& w = walkersOf(c);
    engine::Transform& wall = w.wall->transform();
    int frames = 0;
    std::vector<double> clock, cpu, stillClock, stillCpu;
    // Paced as the window paces the game, a frame every 1/60 s: the tiles a step hands over have the
    // rest of that frame to be built before the next step takes them, as they have in play.
    auto timed = [&](std::vector<double>& onClock, std::vector<double>& onCpu) {
        const double c0 = threadCpuMs();
        const auto t0 = Clock::now();
        w.frame();
        const double took = msSince(t0);
        onCpu.push_back(threadCpuMs() - c0);
        onClock.push_back(took);
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        return took;
    };
    for (auto _ : state) {
        double longest = 0.0;
        frames = 0;
        for (int f = 0; f < kSlideFrames || w.world->rebuilding(); ++f, ++frames) {
            const float t = std::min(1.0f, static_cast<float>(f + 1) / kSlideFrames);
            wall.setPosition(kWallHome + glm::vec3(kWallSlide * t, 0.0f, 0.0f));
            longest = std::max(longest, timed(clock, cpu));
        }
        state.SetIterationTime(longest / 1000.0);
        for (int f = 0; f < frames; ++f) timed(stillClock, stillCpu);
        wall.setPosition(kWallHome);
        do {
            w.frame();
        } while (w.world->rebuilding());
    }
    state.counters["frames"] = frames;
    state.counters["agents"] = w.world->agentCount();
    rebuildFrames[kCaseNames[c]] = figures(clock, cpu);
    rebuildFrames[std::string(kCaseNames[c]) + "_still"] = figures(stillClock, stillCpu);
}
BENCHMARK(NavRebuildLongestFrame)
    ->Arg(kThreads)
    ->Arg(kGameThread)
    ->Arg(kLevelHerd)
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
    const StepFigures threaded = rebuildFrames["threads"];
    const StepFigures inline_ = rebuildFrames["game_thread"];
    const StepFigures still = rebuildFrames["threads_still"];
    const StepFigures herd = rebuildFrames["level_herd"];
    const StepFigures herdStill = rebuildFrames["level_herd_still"];
    const double rebuild = threaded.longest;
    const double fullOneCore = report.ms("NavFullBuild/1");
    const double full = report.ms("NavFullBuild/" + std::to_string(engine::NavSettings{}.buildWorkers));
    if (step < 0 || raw < 0 || rebuild < 0 || inline_.longest < 0 || still.longest < 0 || herd.longest < 0 ||
        herdStill.longest < 0 || full < 0 || fullOneCore < 0) {
        std::printf("bench nav_step: missing\n");
        return 1;
    }
    std::printf("bench nav_full_build_one_core: %.3f ms\n", fullOneCore);
    std::printf("bench nav_step: %.3f ms\n", step);
    std::printf("bench nav_step_raw: %.3f ms\n", raw);
    std::printf("bench nav_layer_ratio: %.3f x\n", step / raw);
    // What the rebuild adds to a frame: the longest step against the median step of the same frames,
    // and against the longest of as many steps of the same walkers without a change (`_raw`).
    std::printf("bench nav_rebuild_longest_frame: %.3f ms\n", rebuild);
    std::printf("bench nav_rebuild_longest_frame_raw: %.3f ms\n", still.longest);
    std::printf("bench nav_rebuild_median_frame: %.3f ms\n", threaded.median);
    std::printf("bench nav_rebuild_hitch: %.3f ms\n", rebuild - threaded.median);
    std::printf("bench nav_rebuild_added: %.3f ms\n", rebuild - still.longest);
    std::printf("bench nav_rebuild_added_cpu: %.3f ms\n", threaded.longestCpu - still.longestCpu);
    std::printf("bench nav_rebuild_longest_frame_cpu: %.3f ms\n", threaded.longestCpu);
    std::printf("bench nav_rebuild_longest_frame_cpu_raw: %.3f ms\n", still.longestCpu);
    std::printf("bench nav_rebuild_median_frame_cpu: %.3f ms\n", threaded.medianCpu);
    std::printf("bench nav_rebuild_median_frame_cpu_raw: %.3f ms\n", still.medianCpu);
    std::printf("bench nav_rebuild_hitch_cpu: %.3f ms\n", threaded.longestCpu - threaded.medianCpu);
    std::printf("bench nav_rebuild_longest_frame_game_thread: %.3f ms\n", inline_.longest);
    std::printf("bench nav_rebuild_median_frame_game_thread: %.3f ms\n", inline_.median);
    std::printf("bench nav_rebuild_hitch_game_thread: %.3f ms\n", inline_.longest - inline_.median);
    std::printf("bench nav_rebuild_longest_frame_cpu_game_thread: %.3f ms\n", inline_.longestCpu);
    std::printf("bench nav_rebuild_longest_frame_%d: %.3f ms\n", kLevelAgents, herd.longest);
    std::printf("bench nav_rebuild_longest_frame_%d_raw: %.3f ms\n", kLevelAgents, herdStill.longest);
    std::printf("bench nav_rebuild_added_%d: %.3f ms\n", kLevelAgents, herd.longest - herdStill.longest);
    std::printf("bench nav_rebuild_longest_frame_cpu_%d: %.3f ms\n", kLevelAgents, herd.longestCpu);
    std::printf("bench nav_rebuild_longest_frame_cpu_%d_raw: %.3f ms\n", kLevelAgents, herdStill.longestCpu);
    std::printf("bench nav_full_build: %.3f ms\n", full);
    return 0;
}
