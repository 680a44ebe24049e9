// Committed single-key writes to a settings store in a temporary file: writes per second, and the
// 99th-percentile time of one set. The options menu saves on every slider step, so a set has to stay
// far below a frame even at its slowest.
//
// Usage: bench_store_writes [folder]  (default: the system temp folder; pass a folder on the disk the
// players' data lives on to measure that disk).

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "engine/store/StoreError.h"

namespace {

constexpr int kWarmUpWrites = 500;
constexpr int kMeasuredWrites = 20'000;
// The measurement's own store: the figures are the store's, whoever owns it.
constexpr engine::AppIdentity kBenchIdentity{"store-bench", 0x42656E63, "the store benchmark"};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;

    const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    std::string folderName = (parent / "lariat-store-bench-XXXXXX").string();
    if (!mkdtemp(folderName.data())) {
        std::fprintf(stderr, "cannot make a folder in %s\n", parent.c_str());
        return 1;
    }
    const fs::path folder = folderName;

    std::vector<double> latenciesMs;
    latenciesMs.reserve(kMeasuredWrites);
    double totalSeconds = 0.0;
    try {
        auto store = engine::SettingsStore::openFile(folder / "settings.db", kBenchIdentity);
        for (int i = 0; i < kWarmUpWrites; ++i) {
            store->setFloat("audio.music_volume", static_cast<float>(i) / kWarmUpWrites);
        }
        const auto start = Clock::now();
        for (int i = 0; i < kMeasuredWrites; ++i) {
            const auto before = Clock::now();
            store->setFloat("audio.music_volume", static_cast<float>(i) / kMeasuredWrites);
            const auto after = Clock::now();
            latenciesMs.push_back(std::chrono::duration<double, std::milli>(after - before).count());
        }
        totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    } catch (const engine::StoreError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fs::remove_all(folder);
        return 1;
    }
    fs::remove_all(folder);

    std::sort(latenciesMs.begin(), latenciesMs.end());
    auto percentile = [&](double p) {
        const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(latenciesMs.size())));
        return latenciesMs[std::clamp<std::size_t>(rank, 1, latenciesMs.size()) - 1];
    };
    std::printf("store in %s, %d committed sets of one key\n", parent.c_str(), kMeasuredWrites);
    std::printf("set latency: median %.4f ms, p99.9 %.4f ms, max %.4f ms\n", percentile(0.5), percentile(0.999),
                latenciesMs.back());
    std::printf("bench store_writes_per_second: %.0f writes/s\n", kMeasuredWrites / totalSeconds);
    std::printf("bench store_write_p99: %.4f ms\n", percentile(0.99));
    return 0;
}
