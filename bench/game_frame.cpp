// Whole-game cost per frame, headless: the launch scene with the interface layer, the first level with
// its whole chain of zones bought (every pen open, its spawner full), the bot playing and selling, so that customers walk the
// pens, queue and are paid every few seconds. As the measured minute begins the cowboy is handed a
// golden animal, as if just caught, so that within the minute the bot carries it to the auction ring,
// the bidding runs, a winner walks off with it and the ring's pile is paid and collected. Prints the median and 99th
// percentile of one frame's time, over that minute and over the frames of a further minute in which
// the cowboy rides the horse.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BusyRanch.h"
#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/FrameLoop.h"
#include "game/auction/AuctionController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/core/GameManager.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/PlayerStackController.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120 * 60;  // two minutes: every spawner full, the first customers about
constexpr int kMeasuredFrames = 60 * 60;  // then a minute of play, timed frame by frame

// Counts the auctions' hammer falls as they are seen: a bidder who leaves the ring's list of bidders
// while still in the level has just won.
class HammerCount {
public:
    explicit HammerCount(engine::Scene& scene) : scene_(scene) {}
    void look() {
        const auto* ring = scene_.findComponent<game::AuctionDropAnimalPlace>();
        const game::AuctionController* auction = ring ? ring->_auctionController.get() : nullptr;
        if (!auction) return;
        for (const engine::ObjectRef& b : seated_)
            if (b && std::find(auction->bidMans.begin(), auction->bidMans.end(), b) == auction->bidMans.end()) ++falls_;
        seated_ = auction->bidMans;
    }
    int falls() const { return falls_; }

private:
    engine::Scene& scene_;
    std::vector<engine::ObjectRef> seated_;
    int falls_ = 0;
};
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
    // Each of the frame's hooks timed as well, to say what the frame is made of (two clock reads a hook).
    scene.loop().setTiming(true);
    const int servedBefore = bot.customersServed();
    const int soldBefore = bot.goldenSold();
    const float ringMoneyBefore = bot.auctionMoney();
    HammerCount hammers(scene);
    hammers.look();
    engine::SceneObject* cowboyOnFoot = scene.find("Cowboy");
    int goldenHandedAt = -1;  // the measured frame at which the cowboy got his golden animal
    long long customerFrames = 0;
    int mostCustomers = 0;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        if (i % 120 == 0) busy_ranch::topUpPens(scene);
        // On foot and with room on his back, as soon as the minute allows: the first frames, on this seed.
        const game::PlayerStackController* onStack = game::PlayerStackController::Instance;
        if (goldenHandedAt < 0 && i < kMeasuredFrames / 4 && cowboyOnFoot && cowboyOnFoot->activeInHierarchy() &&
            onStack && !onStack->isHorsePlayer && busy_ranch::handGoldenAnimal(scene, *cowboyOnFoot))
            goldenHandedAt = i;
        bot.step();
        // The game's frame alone: the bot stands in for a player's thumb and is not part of it.
        const auto begin = std::chrono::steady_clock::now();
        scene.frame(kFrame);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        const int about = game::GameManager::Instance ? game::GameManager::Instance->customerCount : 0;
        customerFrames += about;
        mostCustomers = std::max(mostCustomers, about);
        hammers.look();
    }
    const int soldMeasured = bot.goldenSold() - soldBefore;
    const float ringMoneyMeasured = bot.auctionMoney() - ringMoneyBefore;
    scene.loop().setTiming(false);
    double hooksTotal = 0.0;
    for (const engine::FrameLoop::HookTime& h : scene.loop().timings()) hooksTotal += h.seconds;
    for (const engine::FrameLoop::HookTime& h : scene.loop().timings()) {
        if (h.seconds * 1e3 / kMeasuredFrames >= 0.001)
            std::printf("  %-20s %.3f ms a frame on average (%.0f %%)\n", h.name.c_str(),
                        h.seconds * 1e3 / kMeasuredFrames, 100.0 * h.seconds / hooksTotal);
    }
    // Then a minute on the horse: whenever the cowboy is on foot and the horse stands at home, what he
    // carries is taken off stage and he is put into the horse; the bot rides on from there (catching,
    // riding in to get off). The busy ranch keeps a full-chain bot carrying for good otherwise.
    std::vector<double> ridingMs;
    engine::SceneObject* cowboy = cowboyOnFoot;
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
    if (goldenHandedAt < 0) std::printf("no golden animal could be handed over: the cowboy rode or carried a full stack\n");
    else std::printf("a golden animal handed over %.1f s into the measured minute\n", goldenHandedAt * kFrame);
    std::printf("auctions while measured: %d golden animal%s put up at the ring, %d hammer fall%s, %.0f coins from the "
                "ring's pile collected\n",
                soldMeasured, soldMeasured == 1 ? "" : "s", hammers.falls(), hammers.falls() == 1 ? "" : "s",
                static_cast<double>(ringMoneyMeasured));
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
