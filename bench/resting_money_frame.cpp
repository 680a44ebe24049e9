// What money at rest costs a frame, headless: the first level from a fresh store with the bot playing,
// timed over two minutes of frames, once as it is and once with 10,000 money objects lying on the cash
// box's pile, as a long session leaves them there. The pile's objects are laid in its grid, layer on
// layer, but not listed as the pile's money, so the bot's play is the same in both runs (nobody
// collects them) and only their being there can make the frames differ.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/MoneyManager.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 60 * 60;     // a minute: the first pens open, customers about
constexpr int kMeasuredFrames = 120 * 60;  // then two minutes timed frame by frame
constexpr int kRestingMoney = 10000;

struct Figures {
    double median = 0.0;
    double p99 = 0.0;
    double mean = 0.0;
    std::size_t objects = 0;
    int served = 0;
    int coins = 0;
};

// Lays `count` money objects on the cash box's pile in the pile's own grid (3 rows, 5 columns, a layer
// every 0.1 m), each turned as a landed bundle is. Returns how many it laid.
int layRestingMoney(engine::Scene& scene, int count) {
    game::MoneyManager* pile = nullptr;
    for (game::MoneyManager* m : scene.findComponents<game::MoneyManager>())
        if (!m->isCase) pile = m;
    engine::SceneObject* cursor = pile ? pile->dropPoint.get() : nullptr;
    if (!cursor) return 0;
    const glm::vec3 first = cursor->transform().position();
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    int laid = 0;
    for (int i = 0; i < count; ++i) {
        const int layer = i / 15, column = (i % 15) / 3, row = i % 3;
        const glm::vec3 at = first + glm::vec3(column * game::MoneyManager::kColumnStep,
                                               layer * game::MoneyManager::kLayerStep,
                                               row * game::MoneyManager::kRowStep);
        if (scene.instantiate(pile->_moneyPrefab, at, turned, &pile->transform())) ++laid;
    }
    return laid;
}

Figures play(const std::filesystem::path& assets, int restingMoney) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    app::GameSession session(assets, 7);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        bot.step();
        scene.frame(kFrame);
    }
    if (restingMoney > 0 && layRestingMoney(scene, restingMoney) != restingMoney) {
        std::fprintf(stderr, "resting money: the level has no cash box pile to lay money on\n");
        return {};
    }
    // One frame for the new objects' first (and, for most, last) calls, untimed in both runs.
    bot.step();
    scene.frame(kFrame);
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    for (int i = 0; i < kMeasuredFrames; ++i) {
        bot.step();
        const auto begin = std::chrono::steady_clock::now();
        scene.frame(kFrame);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    bot.observe();
    Figures f;
    f.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.p99 = ms[ms.size() * 99 / 100];
    f.objects = scene.objectCount();
    f.served = bot.customersServed();
    f.coins = bot.coinsCollected();
    return f;
}
}  // namespace

int main() {
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    const Figures bare = play(assets, 0);
    const Figures piled = play(assets, kRestingMoney);
    if (piled.objects == 0) return 1;
    std::printf("without the pile: %zu objects, %d customers served, %d coins collected\n", bare.objects,
                bare.served, bare.coins);
    std::printf("with %d resting money objects: %zu objects, %d customers served, %d coins collected\n",
                kRestingMoney, piled.objects, piled.served, piled.coins);
    // Both runs must have played alike, or the difference would measure the play and not the pile.
    if (bare.served != piled.served || bare.coins != piled.coins) {
        std::fprintf(stderr, "resting money: the bot played differently with the pile\n");
        return 1;
    }
    std::printf("bench resting_money_frame_median: %.3f ms\n", piled.median);
    std::printf("bench resting_money_frame_median_raw: %.3f ms\n", bare.median);
    std::printf("bench resting_money_frame_p99: %.3f ms\n", piled.p99);
    std::printf("bench resting_money_frame_p99_raw: %.3f ms\n", bare.p99);
    std::printf("bench resting_money_frame_mean: %.3f ms\n", piled.mean);
    std::printf("bench resting_money_frame_mean_raw: %.3f ms\n", bare.mean);
    std::printf("bench resting_money_added: %.3f ms\n", piled.mean - bare.mean);
    return 0;
}
