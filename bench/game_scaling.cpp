// How the whole game's frame grows with the work: the busy first level of game_frame (every zone
// bought, pens kept stocked), then the same level as a stress scene with 4 and 16 times its animals
// and customers — each pen's spawner allowed that many more animals and filled at once, and
// customers sent from the pens, each with its pen's kind and walk, until that many are about. No bot:
// the frame is the game's alone. A frame is timed by the processor time of the game's thread, which
// the machine's other work barely disturbs (the clock's median moved threefold between runs on a busy
// machine). Prints the median frame at each size and its ratio to the first, beside the ratio of the
// work.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BusyRanch.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/CustomerCreater.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 40 * 60;    // the animals out, the customers on their walks
constexpr int kMeasuredFrames = 20 * 60;  // then timed frame by frame
constexpr int kLevelCustomers = 18;       // about as many as the pens send on their own
constexpr int kReplayFrames = 10 * 60;    // the bought chain replays, the spawn points are collected

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Size {
    double medianMs = 0, p99Ms = 0;
    int animals = 0, customers = 0;
    std::size_t objects = 0;
};

// Customers sent from the open pens in turn, as a pen's spawner sends them, until `wanted` are about.
void sendCustomers(engine::Scene& scene, int wanted) {
    std::vector<game::CustomerCreater*> pens;
    for (game::CustomerCreater* c : scene.findComponents<game::CustomerCreater>()) {
        if (c->_dropAnimalPlaceTrigger.get() && !c->fenchDestinationList.empty()) pens.push_back(c);
    }
    if (pens.empty() || !game::GameManager::Instance) return;
    for (std::size_t i = 0; game::GameManager::Instance->customerCount < wanted && i < 4 * static_cast<std::size_t>(wanted); ++i) {
        game::CustomerCreater* pen = pens[i % pens.size()];
        engine::SceneObject* made = scene.instantiate(pen->customerPrefab, game::CustomerCreater::SpawnPosition());
        auto* customer = made ? made->getComponent<game::CustomerController>() : nullptr;
        if (!customer) return;
        customer->myAnimalType = pen->_dropAnimalPlaceTrigger->AnimalType();
        customer->fenchDestinations = pen->fenchDestinationList;
        scene.frame(kFrame);  // one at a time, as they come through the gate
    }
}

Size play(const std::filesystem::path& assets, int times) {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    busy_ranch::buyWholeLevel();
    app::GameSession session(assets, 7);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    // Once the bought chain has replayed and the spawn points are collected, each spawner may keep
    // `times` as many animals out, and has them out at once.
    for (int i = 0; i < kReplayFrames; ++i) scene.frame(kFrame);
    for (game::AnimalSpawner* spawner : scene.findComponents<game::AnimalSpawner>(true)) {
        spawner->max_numberOfAnimal = (spawner->max_numberOfAnimal + 1) * times - 1;
        for (int tries = 0; spawner->numberOfAnimal <= spawner->max_numberOfAnimal && tries < 40 * times; ++tries) {
            spawner->AnimalCreatorVoid();
        }
    }
    const int customers = kLevelCustomers * times;
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    for (int i = 0; i < kWarmUpFrames + kMeasuredFrames; ++i) {
        if (i % 120 == 0) {
            busy_ranch::topUpPens(scene, customers);
            sendCustomers(scene, customers);
        }
        const double begin = threadMs();
        scene.frame(kFrame);
        if (i >= kWarmUpFrames) ms.push_back(threadMs() - begin);
    }
    std::sort(ms.begin(), ms.end());
    Size s;
    s.medianMs = ms[ms.size() / 2];
    s.p99Ms = ms[ms.size() * 99 / 100];
    for (game::AnimalSpawner* spawner : scene.findComponents<game::AnimalSpawner>(true)) s.animals += spawner->numberOfAnimal;
    s.customers = game::GameManager::Instance ? game::GameManager::Instance->customerCount : 0;
    s.objects = scene.objectCount();
    return s;
}

}  // namespace

// Factors on the command line measure those instead (`bench_game_scaling 16`, to profile one).
int main(int argc, char** argv) {
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    std::vector<int> factors;
    for (int i = 1; i < argc; ++i) factors.push_back(std::max(1, std::atoi(argv[i])));
    if (factors.empty()) factors = {1, 4, 16};
    std::vector<std::pair<int, Size>> sizes;
    for (int times : factors) sizes.emplace_back(times, play(assets, times));
    const Size& one = sizes.front().second;
    for (const auto& [times, s] : sizes) {
        std::printf("%2dx: %d animals out, %d customers about, %zu objects: median %.3f ms, 99th percentile %.3f ms\n",
                    times, s.animals, s.customers, s.objects, s.medianMs, s.p99Ms);
    }
    for (const auto& [times, s] : sizes) {
        std::printf("bench game_frame_%dx: %.3f ms\n", times, s.medianMs);
        if (times == 1) continue;
        // Linear or better: the frame grows no faster than the animals and customers it moves.
        const double work = static_cast<double>(s.animals + s.customers) / std::max(one.animals + one.customers, 1);
        std::printf("bench game_frame_%dx_ratio: %.2f x\n", times, s.medianMs / one.medianMs);
        std::printf("bench game_frame_%dx_work_ratio: %.2f x\n", times, work);
    }
    return 0;
}
