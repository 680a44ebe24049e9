// How the navigation step grows with the crowd: 100, 1,000 and 4,000 agents walking the navigation
// benchmarks' level, each size through our NavWorld and through Detour's crowd alone in the same run,
// with the ratio of the two. The two are timed in turns of at least 50 frames and about 50 ms, nine
// turns each, and the fastest turn of each counts: on a shared machine the others' work only ever
// slows a turn down, and the turns alternate so that both see the crowd in the same kind of state.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "NavWalkers.h"

namespace {

constexpr int kRounds = 9;  // turns of each, alternating

struct Figures {
    double ours = 0, raw = 0;  // ms per frame, the fastest turn
};

Figures measure(int agents) {
    nav_bench::Walkers w(agents, 200);
    const int frames = std::max(50, 20000 / agents);
    std::vector<double> ours, raw;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = nav_bench::Clock::now();
        for (int f = 0; f < frames; ++f) w.frame();
        ours.push_back(nav_bench::msSince(t0) / frames);
        t0 = nav_bench::Clock::now();
        for (int f = 0; f < frames; ++f) w.raw->frame();
        raw.push_back(nav_bench::msSince(t0) / frames);
    }
    return {*std::min_element(ours.begin(), ours.end()), *std::min_element(raw.begin(), raw.end())};
}

}  // namespace

// Sizes on the command line measure those instead (`bench_nav_scaling 100`, to profile one).
int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {100, 1000, 4000};
    std::vector<std::pair<int, Figures>> sizes;
    for (int agents : counts) sizes.emplace_back(agents, measure(agents));
    const Figures& first = sizes.front().second;
    for (const auto& [agents, f] : sizes) {
        std::printf("%5d agents: %.3f ms a step, %.3f ms raw; %.1f and %.1f us an agent\n", agents, f.ours, f.raw,
                    1000.0 * f.ours / agents, 1000.0 * f.raw / agents);
    }
    for (const auto& [agents, f] : sizes) {
        std::printf("bench nav_step_%d: %.3f ms\n", agents, f.ours);
        std::printf("bench nav_step_%d_raw: %.3f ms\n", agents, f.raw);
        std::printf("bench nav_step_%d_ratio: %.3f x\n", agents, f.ours / f.raw);
        // Linear or better: per agent, no dearer than at the smallest size (raw likewise, for comparison).
        std::printf("bench nav_step_%d_per_agent_growth: %.2f x\n", agents,
                    (f.ours / agents) / (first.ours / sizes.front().first));
    }
    return 0;
}
