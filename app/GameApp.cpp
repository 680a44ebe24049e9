/*
 * Turns the parsed options into one run, in a window or headless, and into its exit code. Both
 * modes go through withGame(), which opens the store, attaches it to SavedProgress, starts the
 * session and then hands the scene to a lambda that drives the frames. That order matters: the
 * lambdas reach the store through SavedProgress::store(), and the session is gone before the last
 * flush. A run that cannot save its changes ends non-zero even when play itself went well.
 */
#include "app/GameApp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"
#include "engine/assets/SceneManager.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreError.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/UIManager.h"
#include "app/AutoplayBot.h"
#include "app/GameIdentity.h"
#include "app/GameSession.h"
#include "app/WindowRun.h"

namespace app {

namespace {

// Each headless frame is handed this same step however long it takes to compute, so the length
// asked for fixes the number of frames: 30 s gives 1800.
constexpr double kHeadlessFrameTime = 1.0 / 60.0;
constexpr double kDefaultHeadlessSeconds = 30.0;

// Real milliseconds spent on each headless frame, in the order they ran; summary() sorts a copy,
// so that order is kept.
struct FrameTimes {
    std::vector<double> ms;
    nlohmann::json summary() const {
        // A run shorter than half a frame, such as 0.001 s, rounds to no frames at all; the mean
        // and sorted.back() below need at least one sample.
        if (ms.empty()) return nlohmann::json::object();
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
        // The rank is rounded up, then made an index: 250 samples give ceil(247.5) = 248, so index
        // 247, while 10 samples give ceil(9.9) = 10, the slowest one.
        const std::size_t p99 = std::min(sorted.size() - 1, static_cast<std::size_t>(std::ceil(sorted.size() * 0.99)) - 1);
        return {{"meanMs", mean}, {"p99Ms", sorted[p99]}, {"maxMs", sorted.back()}};
    }
};

// Whether the store holds every change of the run; a write that failed gets one last try here, and
// what could not be written is said on stderr, so a run never ends as a success with progress lost.
bool savedEverything(engine::SettingsStore& store) {
    if (store.flush()) return true;
    std::cerr << "lariat: " << store.writeFailure() << "\nlariat: " << store.unsavedCount()
              << " change(s) of this run could not be saved; the file keeps what it held before them\n";
    return false;
}

// The set-up both modes share: the assets folder, the store, the game session, the first level
// loaded; then `mode` runs the game. Returns the exit code.
template <class Mode>
int withGame(const Options& options, const std::filesystem::path& assets, Mode&& mode) {
    // With an error code the check returns false instead of throwing, which matters here because
    // no try block is open yet. A missing folder and a plain file get the same message.
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::cerr << "lariat: assets folder " << assets.string() << " does not exist or is not a folder\n";
        return 1;
    }

    // Declared outside the try block because the store has to outlive the session and still be
    // there for the last flush.
    std::unique_ptr<engine::SettingsStore> store;
    try {
        const std::filesystem::path storePath =
            options.storePath.empty() ? engine::SettingsStore::defaultPath(kGameIdentity)
                                      : std::filesystem::path(options.storePath);
        store = engine::SettingsStore::openFile(storePath, kGameIdentity);
    } catch (const engine::StoreError& e) {
        std::cerr << "lariat: " << e.what() << "\n";
        return 1;
    }
    // Declared after the store, so it is destroyed before it on every way out of this function.
    const game::SavedProgressAttachment attached(*store);

    // Starts as a failure: only a mode that returns 0 can turn the run into a success.
    int code = 1;
    try {
        GameSession session(assets, options.seed);
        engine::Scene& scene = session.scene();
        engine::SceneManager& scenes = session.scenes();
        // Checked before start(), which may load the level at index 0. This return leaves before
        // any play, and so skips the final save check.
        if (scenes.sceneCount() == 0) {
            std::cerr << "lariat: " << (assets / "scenes/build.json").string() << ": the build list names no scene\n";
            return 1;
        }
        session.start();
        // Looks up the debug controllers in the scene, so it has to come after start() has opened
        // one.
        session.setDebugTools(options.debug);
        code = mode(scene, scenes);
    } catch (const engine::AssetError& e) {
        // At start-up or in the middle of play (a template built by a timed routine), the same report.
        std::cerr << "lariat: " << e.what() << "\n";
        code = 1;
    } catch (const std::exception& e) {
        std::cerr << "lariat: the game stopped on an error: " << e.what() << "\n";
        code = 1;
    }
    // Reached after an exception too, so progress made before an error still gets its last flush.
    // A failed save turns 0 into 1 and leaves a code that is already higher as it is.
    return savedEverything(*store) ? code : std::max(code, 1);
}

// The build puts the assets beside the executable, so a build folder moved or copied elsewhere still
// finds them; the working directory's assets folder serves where the executable cannot be located.
std::filesystem::path assetsBesideExecutable() {
    // This link exists on Linux; where it cannot be read, ec is set and the relative path below is
    // resolved against the working directory.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return self.parent_path() / "assets";
}

}  // namespace

std::string GameApp::assetsDir() const {
    return options_.assetsDir.empty() ? assetsBesideExecutable().string() : options_.assetsDir;
}

int GameApp::run() {
    // Answered before withGame(), so asking for help needs no assets folder and opens no store.
    if (options_.help) {
        std::cout << usage();
        return 0;
    }
    if (!options_.headless) {
        WindowRun::Settings window;
        // parseSize() sets width and height together, so a positive width means that both were
        // given.
        if (options_.width > 0) {
            window.width = options_.width;
            window.height = options_.height;
            window.sizeAsked = true;
        }
        window.screenshotPath = options_.screenshotPath;
        if (options_.frames > 0) window.frames = options_.frames;
        // The lambda captures by reference, which holds because withGame() calls it before
        // returning, while window is still alive.
        return withGame(options_, assetsDir(), [&](engine::Scene& scene, engine::SceneManager&) {
            std::optional<AutoplayBot> bot;
            if (options_.autoplay) {
                bot.emplace(scene);
                // The callback keeps a reference to the local bot, so it may be called only until
                // this lambda returns; run() has finished by then.
                window.beforeFrame = [&bot] { bot->step(); };
            }
            // Can be set only in here: withGame() attaches the store just before it calls the
            // mode.
            window.store = &game::SavedProgress::store();
            return WindowRun(window).run(scene);
        });
    }
    // parseOptions() refuses 0 seconds, so 0 can stand for "not given" and select the default.
    return runHeadless(options_.seconds > 0.0 ? options_.seconds : kDefaultHeadlessSeconds);
}

// Runs a fixed number of frames as fast as they compute, then writes the optional recording, the
// console summary and the optional JSON report, in that order. A failed recording returns 1 before
// the other two, though withGame() still saves the progress.
int GameApp::runHeadless(double seconds) {
    return withGame(options_, assetsDir(), [&](engine::Scene& scene, engine::SceneManager& scenes) {
        const auto frames = static_cast<long long>(std::llround(seconds / kHeadlessFrameTime));
        FrameTimes times;
        times.ms.reserve(static_cast<std::size_t>(frames));
        std::optional<AutoplayBot> bot;
        if (options_.autoplay) bot.emplace(scene);
        // Started ahead of the loop so that the sound of the first frame is recorded as well.
        if (!options_.recordAudioPath.empty()) scene.system<engine::Audio>().startRecording();
        for (long long i = 0; i < frames; ++i) {
            // The measured span covers the bot's step and the scene's frame, so times from runs
            // with and without --autoplay are not directly comparable.
            const auto begin = std::chrono::steady_clock::now();
            if (bot) bot->step();
            scene.frame(kHeadlessFrameTime);
            const auto end = std::chrono::steady_clock::now();
            times.ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
        }

        // The loop steps the bot ahead of each frame, so one more look is needed after the last
        // frame before its totals are printed and reported.
        if (bot) bot->observe();
        if (!options_.recordAudioPath.empty() && !scene.system<engine::Audio>().writeRecording(options_.recordAudioPath)) {
            std::cerr << "lariat: could not write the sound to " << options_.recordAudioPath << "\n";
            return 1;
        }
        game::SavedProgress::store().flush();  // one last try, so the report says what the file will hold
        std::cout << "lariat: ran " << frames << " frames (" << scene.clock().time() << " s of game time) of scene "
                  << scenes.activeSceneIndex() << ", " << scene.objectCount() << " objects\n";
        if (bot) {
            std::cout << "lariat: the bot caught " << bot->caughtTotal() << " animals and penned " << bot->pennedTotal()
                      << "\n";
        }
        if (!options_.reportPath.empty()) {
            nlohmann::json report = {
                {"seed", options_.seed},
                {"seconds", scene.clock().time()},
                {"frames", frames},
                {"sceneIndex", scenes.activeSceneIndex()},
                {"objects", scene.objectCount()},
                {"frameTime", times.summary()},
            };
            if (bot) report["autoplay"] = bot->report();
            // Without a UIManager there is no balance to read, and the report then has no "money"
            // entry; readers must allow for that.
            if (const game::UIManager* ui = game::UIManager::Instance) {
                // "saved" is what the file holds, which a failing disk can leave behind the balance.
                report["money"] = {{"balance", ui->inGameScore},
                                   {"saved", game::SavedProgress::store().committedFloat(game::SaveKeys::Score.name)}};
            }
            // Read after the flush above, so the count is of changes that still could not be
            // written, not of ones merely waiting.
            const engine::SettingsStore& store = game::SavedProgress::store();
            report["store"] = {{"unsaved", store.unsavedCount()}, {"writeFailure", store.writeFailure()}};
            std::ofstream out(options_.reportPath, std::ios::trunc);
            out << report.dump(2) << "\n";
            if (!out) {
                std::cerr << "lariat: could not write the report to " << options_.reportPath << "\n";
                return 1;
            }
        }
        return 0;
    });
}

}  // namespace app
