// Whole-game cost per frame, headless: the launch scene with the interface layer, the first level with
// its whole chain of zones bought (every pen open, its spawner full), the bot playing and selling, so that customers walk the
// pens, queue and are paid every few seconds. Prints the median and 99th percentile of one frame's time,
// over that minute and over the frames of a further minute in which the cowboy rides the horse.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BusyRanch.h"
#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "game/core/GameManager.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/PlayerStackController.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120 * 60;  // two minutes: every spawner full, the first customers about
constexpr int kMeasuredFrames = 60 * 60;  // then a minute of play, timed frame by frame
}  // namespace

int main() {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    busy_ranch::buyWholeLevel();
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    // A session's making reads the build list and checks every level, template and state graph it
    // reaches before anything is built: the part of start-up that grows with the levels.
    const auto sessionBegin = std::chrono::steady_clock::now();
    app::GameSession session(assets, 7);
    const double sessionMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sessionBegin).count();
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    bot.keepToAWonLevel();  // the whole chain is bought: the level is won as it loads
    for (int i = 0; i < kWarmUpFrames; ++i) {
        if (i % 120 == 0) busy_ranch::topUpPens(scene);
        bot.step();
        scene.frame(kFrame);
    }
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    const int servedBefore = bot.customersServed();
    long long customerFrames = 0;
    int mostCustomers = 0;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        if (i % 120 == 0) busy_ranch::topUpPens(scene);
        bot.step();
        // The game's frame alone: the bot stands in for a player's thumb and is not part of it.
        const auto begin = std::chrono::steady_clock::now();
        scene.frame(kFrame);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        const int about = game::GameManager::Instance ? game::GameManager::Instance->customerCount : 0;
        customerFrames += about;
        mostCustomers = std::max(mostCustomers, about);
    }
    // Then a minute on the horse: whenever the cowboy is on foot and the horse stands at home, what he
    // carries is taken off stage and he is put into the horse; the bot rides on from there (catching,
    // riding in to get off). The busy ranch keeps a full-chain bot carrying for good otherwise.
    std::vector<double> ridingMs;
    engine::SceneObject* cowboy = scene.find("Cowboy");
    const auto* horse = scene.findComponent<game::HorseBuyScript>();
    for (int i = 0; i < kMeasuredFrames; ++i) {
        game::PlayerStackController* stack = game::PlayerStackController::Instance;
        if (cowboy && horse && stack && cowboy->activeSelf() && cowboy->compareTag("Player") && !horse->isAgentMoving &&
            horse->isActiveAndEnabled()) {
            for (const engine::ObjectRef& item : std::vector<engine::ObjectRef>(stack->itemsOnPlayer)) {
                stack->Pop(item);
                if (engine::SceneObject* o = item.get()) {
                    stack->lowerMarkerFor(false, *o);
                    scene.destroy(*o);
                }
            }
            cowboy->transform().setPosition(horse->transform().position());
        }
        bot.step();
        const auto begin = std::chrono::steady_clock::now();
        scene.frame(kFrame);
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (stack && stack->isHorsePlayer) ridingMs.push_back(took);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%zu objects, the bot caught %d and penned %d\n", scene.objectCount(), bot.caughtTotal(),
                bot.pennedTotal());
    std::printf("customers about: %.1f on average, at most %d; %d paid while measured, %d coins collected in all\n",
                static_cast<double>(customerFrames) / kMeasuredFrames, mostCustomers,
                bot.customersServed() - servedBefore, bot.coinsCollected());
    std::printf("bench game_session_start_check: %.1f ms\n", sessionMs);
    std::printf("bench game_frame_median: %.3f ms\n", ms[ms.size() / 2]);
    std::printf("bench game_frame_p99: %.3f ms\n", ms[ms.size() * 99 / 100]);
    std::sort(ridingMs.begin(), ridingMs.end());
    std::printf("then %zu frames riding, %d mounts and %d dismounts in all\n", ridingMs.size(), bot.mounts(),
                bot.dismounts());
    if (!ridingMs.empty()) {
        std::printf("bench game_frame_riding_median: %.3f ms\n", ridingMs[ridingMs.size() / 2]);
        std::printf("bench game_frame_riding_p99: %.3f ms\n", ridingMs[ridingMs.size() * 99 / 100]);
    }
    return 0;
}
