// Whole-game cost per frame, headless: the first level with every pen switched on and its spawner
// full, the bot playing. Prints the median and 99th percentile of one frame's time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgress.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 60;   // a minute: long enough for every spawner to fill
constexpr int kMeasuredFrames = 60 * 60;  // then a minute of play, timed frame by frame
}  // namespace

int main() {
    auto store = engine::SettingsStore::openInMemory();
    game::SavedProgress::attach(store.get());
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    app::GameSession session(assets, 7);
    session.scenes().loadSceneNow(0);
    engine::Scene& scene = session.scene();
    // Every pen open, as if the whole chain of zones had been bought.
    if (engine::SceneObject* pens = scene.find("Pens")) {
        for (std::size_t i = 0; i < pens->transform().childCount(); ++i) pens->transform().child(i).object().setActive(true);
    }
    app::AutoplayBot bot(scene);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        bot.step();
        scene.frame(kFrame);
    }
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        bot.step();
        scene.frame(kFrame);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%zu objects, the bot caught %d and penned %d\n", scene.objectCount(), bot.caughtTotal(),
                bot.pennedTotal());
    std::printf("bench game_frame_median: %.3f ms\n", ms[ms.size() / 2]);
    std::printf("bench game_frame_p99: %.3f ms\n", ms[ms.size() * 99 / 100]);
    game::SavedProgress::detach();
    return 0;
}
