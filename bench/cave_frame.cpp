// Whole-game cost per frame while the sheriff's mission plays, headless: the first level with its
// whole chain bought (the sheriff's place among it, outlaws out in the fields), the bot playing two
// minutes. Then the cowboy is given the sheriff's star (his stack taken off him) and the bot runs the
// mission: to the door (the star's flight, the socket turning, the door going down), into the cave
// (the guards, the golden animal coming out) and, once he has caught it, back to base. Prints the
// slowest frames, the median and 99th percentile of one frame's time over the door's opening and over
// the whole mission, and how far the mission got.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/physics/BoxVolume.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120 * 60;   // two minutes: every spawner full, outlaws and customers about
constexpr int kMostFrames = 4 * 60 * 60;  // the mission is given four minutes at most

double at(const std::vector<double>& sorted, double share) {
    return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))];
}
}  // namespace

int main() {
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    // Every kind may be lassoed and six carried, the whole chain bought.
    game::SavedProgress::set(game::SaveKeys::gameLevel, 9);
    game::SavedProgress::set(game::SaveKeys::capacity, 6);
    for (const char* zone : {"sheep", "turkey", "hiredHand1", "cow", "moose", "animal5", "sheriff", "horse", "antelope",
                             "expand", "bison", "bear", "auctionArea"})
        game::SavedProgress::mark(game::SaveKeys::buyZone(zone));
    game::SavedProgress::mark(game::SaveKeys::saveexpand);
    const std::filesystem::path assets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
    app::GameSession session(assets, 11);
    session.startAndSettle(static_cast<float>(kFrame));
    engine::Scene& scene = session.scene();
    app::AutoplayBot bot(scene);
    bot.keepToAWonLevel();  // the whole chain is bought: the level is won as it loads
    bot.setShopping(false);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        bot.step();
        scene.frame(kFrame);
    }

    // The star as the sheriff gives it, to empty hands: what he carries is taken off stage, so the bot
    // goes for the door at once rather than after deliveries of its own choosing.
    game::PlayerStackController* stack = game::PlayerStackController::Instance;
    for (const engine::ObjectRef& item : std::vector<engine::ObjectRef>(stack->itemsOnPlayer)) {
        stack->Pop(item);
        if (engine::SceneObject* o = item.get()) {
            stack->lowerMarkerFor(stack->isHorsePlayer, *o);
            scene.destroy(*o);
        }
    }
    stack->hasSherifStar = true;
    const engine::BoxVolume* wayIn = scene.find("Cave/WayIn")->getComponent<engine::BoxVolume>();
    std::vector<double> all, opening;
    all.reserve(kMostFrames);
    bool opened = false;
    // The warm-up's own play may have been to the cave already: this mission is the next visit.
    const int visitsBefore = bot.sheriff().caveVisits();
    const engine::SceneObject* cowboy = scene.find("Cowboy");
    const float faceX = scene.find("Cave/Face")->transform().position().x;
    std::vector<std::pair<double, int>> slowest;
    for (int i = 0; i < kMostFrames; ++i) {
        bot.step();
        const auto begin = std::chrono::steady_clock::now();
        scene.frame(kFrame);
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        all.push_back(took);
        slowest.push_back({took, i});
        // From the star leaving him until the way in is open: the flight, the turn and the door.
        if (wayIn->enabled()) opened = true;
        if (!opened && !stack->hasSherifStar) opening.push_back(took);
        // Back at base: out of the cave after this visit.
        if (bot.sheriff().caveVisits() > visitsBefore && cowboy->transform().position().x > faceX + 2.0f) break;
    }
    std::sort(slowest.rbegin(), slowest.rend());
    for (std::size_t k = 0; k < std::min<std::size_t>(8, slowest.size()); ++k)
        std::printf("slow frame %d: %.3f ms\n", slowest[k].second, slowest[k].first);
    std::sort(all.begin(), all.end());
    std::sort(opening.begin(), opening.end());
    std::printf("mission: door opened %s, cave visits %d before and %d after, %zu frames (%.1f s)\n",
                opened ? "yes" : "no", visitsBefore, bot.sheriff().caveVisits(), all.size(), all.size() * kFrame);
    std::printf("bench cave_door_opening_median: %.3f ms\n", at(opening, 0.5));
    std::printf("bench cave_door_opening_p99: %.3f ms\n", at(opening, 0.99));
    std::printf("bench cave_mission_frame_median: %.3f ms\n", at(all, 0.5));
    std::printf("bench cave_mission_frame_p99: %.3f ms\n", at(all, 0.99));
    return 0;
}
