// Whole-game cost per frame at a level's end, headless: the first level played for half a minute by
// the bot, then completed through the debug panel, and ten seconds of the completed card with the needle swinging, the prize
// picture filling and the confetti falling, then the stop's burst of coins up to the next level.
// Prints the median and 99th percentile of one frame's time over those frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/debug/DebugController.h"
#include "game/ui/LevelEndScoreMultiplierController.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kPlayFrames = 30 * 60;
constexpr int kSwingFrames = 10 * 60;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}
}  // namespace

int main() {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    app::GameSession session(assets, 7);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    {
        app::AutoplayBot bot(scene);
        for (int i = 0; i < kPlayFrames; ++i) {
            bot.step();
            scene.frame(kFrame);
        }
    }
    // Completed by hand, as a tester does through the debug panel: half a minute buys no whole chain.
    session.setDebugTools(true);
    engine::SceneObject* panel = scene.find("Interface/Debug");
    game::DebugController* debug = panel ? panel->getComponent<game::DebugController>() : nullptr;
    if (debug) debug->OpenDebug();
    engine::SceneObject* complete = scene.find("Interface/Debug/Menu/Complete");
    engine::Button* button = complete ? complete->getComponent<engine::Button>() : nullptr;
    if (!button || !button->click()) {
        std::fprintf(stderr, "level_end_frame: the debug panel's \"Complete this level\" did not click\n");
        return 1;
    }
    std::vector<double> ms;
    const auto timed = [&] {
        const auto begin = std::chrono::steady_clock::now();
        scene.frame(kFrame);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    };
    for (int i = 0; i < kSwingFrames; ++i) timed();
    const auto dials = scene.findComponents<game::LevelEndScoreMultiplierController>();
    if (dials.empty() || !dials.front()->isStart) {
        std::fprintf(stderr, "level_end_frame: the dial is not swinging\n");
        return 1;
    }
    dials.front()->stopButton->click();
    for (int i = 0; i < 3 * 60 && session.scenes().activeSceneIndex() == 0; ++i) timed();
    if (session.scenes().activeSceneIndex() != 1) {
        std::fprintf(stderr, "level_end_frame: the next level did not come\n");
        return 1;
    }
    std::printf("bench level_end_frame_median: %.4f ms\n", percentile(ms, 0.5));
    std::printf("bench level_end_frame_p99: %.4f ms\n", percentile(ms, 0.99));
    return 0;
}
