// A long session, headless: the bot plays two hours of game time (or the seconds given as the first
// argument) from a fresh store on disk, the way a player who never stops would. Prints the peak memory
// of the process, the objects the scene holds at the end, and the frame's 99th percentile over the
// first and the last five minutes, so growth with play time shows as a number.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameIdentity.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgressAttachment.h"

namespace fs = std::filesystem;

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWindowFrames = 5 * 60 * 60;  // five minutes of frames

double p99(std::vector<double> ms) {
    if (ms.empty()) return 0.0;
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() * 99 / 100];
}

double peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}
}  // namespace

int main(int argc, char** argv) {
    double seconds = 7200.0;
    if (argc > 1) {
        char* end = nullptr;
        seconds = std::strtod(argv[1], &end);
        if (end == argv[1] || *end != '\0' || !(seconds > 0.0) || seconds > 1e6) {
            std::fprintf(stderr, "usage: %s [seconds of game time, default 7200]\n", argv[0]);
            return 2;
        }
    }
    const fs::path folder = fs::temp_directory_path() / ("lariat-soak-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    int status = 0;
    {
        auto store = engine::SettingsStore::openFile(folder / "settings.db", app::kGameIdentity);
        const game::SavedProgressAttachment attached(*store);
        {
            const fs::path assets = fs::path(__FILE__).parent_path().parent_path() / "assets";
            app::GameSession session(assets, 7);
            session.startAndSettle(static_cast<float>(kFrame));
            engine::Scene& scene = session.scene();
            app::AutoplayBot bot(scene);

            const auto frames = static_cast<long long>(seconds / kFrame);
            std::vector<double> first, last;
            first.reserve(kWindowFrames);
            last.reserve(kWindowFrames);
            const auto started = std::chrono::steady_clock::now();
            for (long long i = 0; i < frames; ++i) {
                bot.step();
                const auto begin = std::chrono::steady_clock::now();
                scene.frame(kFrame);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
                if (i < kWindowFrames) first.push_back(ms);
                if (i >= frames - kWindowFrames) last.push_back(ms);
            }
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            bot.observe();
            std::printf("%.0f s of game time in %.1f s; the bot caught %d, served %d customers, collected %d coins\n",
                        seconds, wall, bot.caughtTotal(), bot.customersServed(), bot.coinsCollected());
            if (!store->writeFailure().empty()) {
                std::fprintf(stderr, "soak: %s\n", store->writeFailure().c_str());
                status = 1;
            }
            std::printf("bench soak_peak_memory: %.1f MiB\n", peakMemoryMiB());
            std::printf("bench soak_objects: %zu objects\n", scene.objectCount());
            std::printf("bench soak_frame_p99_first_5min: %.3f ms\n", p99(first));
            std::printf("bench soak_frame_p99_last_5min: %.3f ms\n", p99(last));
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return status;
}
