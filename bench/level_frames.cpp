// Every level of the build list as a player well into it sees it: its whole chain of zones bought
// (every key its file names), every kind catchable and six carried, the bot playing and selling. For each level: the time from making the session to the level's first frame, then the
// median and 99th percentile of one frame's time over a minute of play after two minutes' warm-up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/shop/LevelGoal.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120 * 60;
constexpr int kMeasuredFrames = 60 * 60;

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, true, true);
}

// Every zone key and expansion key the level file names, wherever it stands (a zone's own fields or a
// template's overrides).
void collectKeys(const nlohmann::json& j, std::set<std::string>& zones, std::set<std::string>& expansions) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_string() && it.key() == "saveName") zones.insert(it.value().get<std::string>());
            if (it.value().is_string() && it.key() == "saveExpand") expansions.insert(it.value().get<std::string>());
            collectKeys(it.value(), zones, expansions);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) collectKeys(v, zones, expansions);
    }
}

double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace

int main() {
    const fs::path assets = fs::path(__FILE__).parent_path().parent_path() / "assets";
    const nlohmann::json build = readJson(assets / "scenes" / "build.json");
    struct Result {
        std::string name;
        double firstFrameMs;
        double median;
        double p99;
    };
    std::vector<Result> results;
    int index = 0;
    for (const auto& entry : build.at("scenes")) {
        const std::string file = entry.get<std::string>();
        const std::string name = fs::path(file).stem().string();
        std::set<std::string> zones, expansions;
        collectKeys(readJson(assets / file), zones, expansions);
        if (expansions.empty()) expansions.insert(std::string(game::SaveKeys::saveexpand.name));

        auto store = engine::SettingsStore::openInMemory();
        const game::SavedProgressAttachment attached(*store);
        game::SavedProgress::set(game::SaveKeys::gameLevel, 9);
        game::SavedProgress::set(game::SaveKeys::capacity, 6);
        game::SavedProgress::set(game::SaveKeys::Level, index);
        for (const std::string& zone : zones) game::SavedProgress::mark(game::SaveKeys::buyZone(zone));
        for (const std::string& key : expansions) game::SavedProgress::mark(game::FlagKey{key});

        // From nothing to the level standing: the build list's check, the launch scene, the level's load
        // and its walkable surface, and the frames until the level stands.
        const auto begin = std::chrono::steady_clock::now();
        app::GameSession session(assets, 7);
        session.startAndSettle(static_cast<float>(kFrame));
        const double firstFrameMs = msSince(begin);

        engine::Scene& scene = session.scene();
        app::AutoplayBot bot(scene);
        bot.keepToAWonLevel();  // the whole chain is bought: the level is won as it loads
        std::vector<double> ms;
        ms.reserve(kMeasuredFrames);
        for (int i = 0; i < kWarmUpFrames + kMeasuredFrames; ++i) {
            bot.step();
            const auto frameBegin = std::chrono::steady_clock::now();
            scene.frame(kFrame);
            if (i >= kWarmUpFrames) ms.push_back(msSince(frameBegin));
        }
        std::sort(ms.begin(), ms.end());
        const game::LevelGoal* goal = game::LevelGoal::instance;
        std::printf("%s: %zu keys, goal %d of %d bought, %zu objects, the bot caught %d and penned %d\n", name.c_str(),
                    zones.size() + expansions.size(), goal ? goal->Bought() : -1, goal ? goal->Total() : -1,
                    scene.objectCount(), bot.caughtTotal(), bot.pennedTotal());
        results.push_back({name, firstFrameMs, ms[ms.size() / 2], ms[ms.size() * 99 / 100]});
        ++index;
    }
    for (const Result& r : results) {
        std::printf("bench level_first_frame_%s: %.1f ms\n", r.name.c_str(), r.firstFrameMs);
        std::printf("bench level_frame_median_%s: %.3f ms\n", r.name.c_str(), r.median);
        std::printf("bench level_frame_p99_%s: %.3f ms\n", r.name.c_str(), r.p99);
    }
    return 0;
}
