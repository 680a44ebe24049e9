// Thousands of damaged copies of the shipped scene, template and state-graph files (models are
// templates too), each put through the loaders the way the game uses it; a share of those that load
// are played headless with the bot, the whole game around them. Nothing may crash or abort, and
// every refusal must name an asset file. The run is seeded: the same settings give the same mutants.
//
// The suite runs a few thousand in well under a minute; `make fuzz` runs more and plays every one
// that loads. Settings, from the environment:
//   LARIAT_FUZZ_MUTANTS       how many mutants (3000; 1000 under the sanitizers, the first of the same)
//   LARIAT_FUZZ_SEED          which ones (1)
//   LARIAT_FUZZ_PLAY_EVERY    play every n-th mutant that loads; 1 plays them all (12)
//   LARIAT_FUZZ_PLAY_SECONDS  game seconds each played mutant runs (1)
//   LARIAT_FUZZ_COMMAND_EVERY every n-th mutant also runs the real executable headless (400)
//   LARIAT_FUZZ_ONLY          run just mutant number n, to look at one again
//   LARIAT_FUZZ_LOG           1: a line for every mutant
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../engine/assets/ScratchFolder.h"
#include "Mutants.h"
#include "app/AutoplayBot.h"
#include "app/EngineComponents.h"
#include "app/GameSession.h"
#include "engine/anim/StateGraphLibrary.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneManager.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "game/GameComponents.h"
#include "game/core/SavedProgressAttachment.h"

namespace loading_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kProbe = "scenes/mutation_probe.json";

long long fromEnvironment(const char* name, long long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoll(text) : fallback;
}

// The sanitizers make every step several times slower; their build runs the first third of the mutants.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultMutants = 1000;
#else
constexpr int kDefaultMutants = 3000;
#endif

struct Plan {
    int mutants = static_cast<int>(fromEnvironment("LARIAT_FUZZ_MUTANTS", kDefaultMutants));
    std::uint64_t seed = static_cast<std::uint64_t>(fromEnvironment("LARIAT_FUZZ_SEED", 1));
    int playEvery = static_cast<int>(std::max(1LL, fromEnvironment("LARIAT_FUZZ_PLAY_EVERY", 12)));
    double playSeconds = static_cast<double>(fromEnvironment("LARIAT_FUZZ_PLAY_SECONDS", 1));
    int commandEvery = static_cast<int>(std::max(1LL, fromEnvironment("LARIAT_FUZZ_COMMAND_EVERY", 400)));
    int only = static_cast<int>(fromEnvironment("LARIAT_FUZZ_ONLY", -1));
    bool log = fromEnvironment("LARIAT_FUZZ_LOG", 0) != 0;
};

// A shipped file, and which loader reads it.
struct Source {
    enum class Kind { Level, Launch, BuildList, Template, Graph };
    std::string path;  // asset path
    std::string text;
    Kind kind;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Source> shippedFiles(const fs::path& assets) {
    std::vector<Source> out;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        const std::string path = fs::relative(entry.path(), assets).generic_string();
        Source::Kind kind = Source::Kind::Template;  // templates/ and models/
        if (path == "scenes/build.json") {
            kind = Source::Kind::BuildList;
        } else if (path == "scenes/launch.json") {
            kind = Source::Kind::Launch;
        } else if (path.starts_with("scenes/")) {
            kind = Source::Kind::Level;
        } else if (path.starts_with("graphs/")) {
            kind = Source::Kind::Graph;
        }
        out.push_back({path, readFile(entry.path()), kind});
    }
    // Directory order differs between machines; the run must not.
    std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
    return out;
}

// Which file mutant number `i` damages: the scenes and the build list a sixth of the time, the state
// graphs a sixth, the templates and models the rest, so that the few big files get their share.
const Source& chooseFile(const std::vector<Source>& files, std::mt19937_64& random) {
    std::vector<const Source*> scenes;
    std::vector<const Source*> graphs;
    std::vector<const Source*> templates;
    for (const Source& s : files) {
        if (s.kind == Source::Kind::Graph) {
            graphs.push_back(&s);
        } else if (s.kind == Source::Kind::Template) {
            templates.push_back(&s);
        } else {
            scenes.push_back(&s);
        }
    }
    const std::uint64_t roll = random() % 12;
    const std::vector<const Source*>& from = roll < 2 ? scenes : roll < 4 ? graphs : templates;
    return *from[random() % from.size()];
}

// Every component and state callback of the game, as the game session registers them.
struct Game {
    Game() {
        app::registerEngineComponents(registry);
        game::registerGameComponents(registry);
    }
    engine::ComponentRegistry registry;
};

// The loaders' own check of the damaged file, without the game around it: the start-up check of
// the build list, or the scene, or a probe scene that copies the template or names the graph.
void checkFile(const Game& game, const fs::path& root, const Source& source) {
    engine::Scene scene;
    engine::AssetLibrary library(root, game.registry, scene);
    engine::StateGraphLibrary& graphs = scene.system<engine::StateGraphLibrary>();
    game::registerGameStateCallbacks(graphs.callbacks());
    graphs.useAssets(library);
    switch (source.kind) {
        case Source::Kind::BuildList: {
            engine::SceneManager scenes(library, scene, library.readBuildList());
            scenes.validateBuildList();
            if (const std::string launch = library.readLaunchScene(); !launch.empty()) library.checkScene(launch);
            break;
        }
        case Source::Kind::Level:
        case Source::Kind::Launch:
            library.checkScene(source.path);
            break;
        case Source::Kind::Template:
        case Source::Kind::Graph:
            library.checkScene(kProbe);
            break;
    }
    EXPECT_EQ(scene.objectCount(), 0u) << "the check built objects into the scene";
}

// A scene that copies the template, or has a machine run the graph, as the game's files do.
std::string probeFor(const Source& source) {
    if (source.kind == Source::Kind::Template) {
        return R"({ "objects": [ { "template": ")" + source.path + R"(", "name": "Probe" } ] })";
    }
    return R"({ "objects": [ { "name": "Probe", "components": [ { "type": "StateMachine", "graph": ")" +
           source.path + R"(" } ] } ] })";
}

// Empty when `e` names an asset file that is there (the damaged one, or one that names it); else why not.
std::string whyUnnamed(const engine::AssetError& e, const fs::path& root) {
    const std::string& file = e.file();
    if (file.empty()) return "it names no file";
    if (std::string(e.what()).rfind(file, 0) != 0) return "the message does not start with the file";
    const fs::path p(file);
    std::error_code ec;
    if (p.is_absolute() || file.find("..") != std::string::npos || !fs::is_regular_file(root / p, ec)) {
        return "'" + file + "' is no asset file";
    }
    return "";
}

// What the run came to, for the figures at the end and the failures.
struct Tally {
    int mutants = 0;
    int refused = 0;         // by the loaders' check of the file
    int loaded = 0;          // passed it
    int played = 0;          // then ran with the whole game for the planned time
    int playedNoLevel = 0;   // of those, how many never got a level to stand (a broken launch scene)
    int commands = 0;        // also run through the executable
    int refusedAtStart = 0;  // passed the file's check, refused by the game's own start or in play
    int slow = 0;            // play cut short by the clock
    double checkSeconds = 0.0;    // spent in the files' own checks
    double playSeconds = 0.0;     // in the played games
    double commandSeconds = 0.0;  // in the executable
    std::map<std::string, int> refusedByKind;
    std::vector<std::string> refusedLate;  // what those refusals said
    std::vector<std::string> failures;
};

std::string kindName(Source::Kind kind) {
    switch (kind) {
        case Source::Kind::Level:
            return "level";
        case Source::Kind::Launch:
            return "launch scene";
        case Source::Kind::BuildList:
            return "build list";
        case Source::Kind::Template:
            return "template";
        case Source::Kind::Graph:
            return "graph";
    }
    return "?";
}

// The whole game on the damaged copy: the session (with its start-up check), the launch scene, the
// saved level (the second level for its own mutants), then the bot at the controls.
void play(const fs::path& root, const Source& source, const Plan& plan, const std::string& label, Tally& tally) {
    const auto started = Clock::now();
    auto store = engine::SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    if (source.path == "scenes/valley.json") store->setInt("Level", 1);
    try {
        app::GameSession session(root, 7);
        session.startAndSettle(kFrame);
        if (session.scenes().activeSceneIndex() < 0) ++tally.playedNoLevel;
        engine::Scene& scene = session.scene();
        app::AutoplayBot bot(scene);
        const auto begin = Clock::now();
        const int frames = static_cast<int>(plan.playSeconds / kFrame);
        int i = 0;
        for (; i < frames && Clock::now() - begin < std::chrono::seconds(20); ++i) {
            bot.step();
            scene.frame(kFrame);
        }
        if (i < frames) ++tally.slow;
        ++tally.played;
    } catch (const engine::AssetError& e) {
        ++tally.refusedAtStart;
        tally.refusedLate.push_back(label + ": " + e.what());
        if (const std::string why = whyUnnamed(e, root); !why.empty()) {
            tally.failures.push_back(label + ": in play: " + e.what() + " -- " + why);
        }
    } catch (const std::exception& e) {
        tally.failures.push_back(label + ": in play, an error that names no file's place: " + e.what());
    }
    tally.playSeconds += std::chrono::duration<double>(Clock::now() - started).count();
}

// The executable on the damaged copy, headless: it must end by itself, with 0 or with 1 and a message
// naming an asset file, whatever the copy holds.
void runCommand(const fs::path& root, const fs::path& scratch, const std::string& label, Tally& tally) {
    const fs::path err = scratch / "stderr.txt";
    const std::string cmd = "'" + std::string(LARIAT_BIN) + "' --headless --seconds 2 --store '" +
                            (scratch / "store.db").string() + "' --assets '" + root.string() + "' > /dev/null 2> '" +
                            err.string() + "'";
    const auto started = Clock::now();
    const int status = std::system(cmd.c_str());
    tally.commandSeconds += std::chrono::duration<double>(Clock::now() - started).count();
    fs::remove(scratch / "store.db");
    ++tally.commands;
    const std::string said = readFile(err);
    if (!WIFEXITED(status)) {
        tally.failures.push_back(label + ": the executable did not exit by itself (status " + std::to_string(status) +
                                 "): " + said);
    } else if (WEXITSTATUS(status) != 0 && (WEXITSTATUS(status) != 1 || said.find(".json") == std::string::npos)) {
        tally.failures.push_back(label + ": the executable ended with " + std::to_string(WEXITSTATUS(status)) +
                                 " saying: " + said);
    }
}

TEST(Mutation, DamagedAssetFilesAreRefusedWithTheFileNamedOrLoadAndPlayWithoutACrash) {
    const Plan plan;
    const Game game;
    assets_test::ScratchFolder folder("lariat-mutants");
    assets_test::ScratchFolder scratch("lariat-mutant-runs");
    fs::copy(LARIAT_SOURCE_DIR "/assets", folder.path(), fs::copy_options::recursive);
    const std::vector<Source> files = shippedFiles(folder.path());
    ASSERT_GT(files.size(), 20u);

    Tally tally;
    int loadedSoFar = 0;
    const auto begin = Clock::now();
    for (int i = 0; i < plan.mutants; ++i) {
        if (plan.only >= 0 && i != plan.only) continue;
        // Each mutant from its own number, so that one can be run again alone.
        std::mt19937_64 random(plan.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i));
        const Source& source = chooseFile(files, random);
        const Mutant mutant = mutate(source.text, random);
        const std::string label = "mutant " + std::to_string(i) + " (" + source.path + ", " + mutant.how + ")";
        folder.write(source.path, mutant.text);
        if (source.kind == Source::Kind::Template || source.kind == Source::Kind::Graph) {
            folder.write(kProbe, probeFor(source));
        }
        ++tally.mutants;

        std::string outcome = "loaded";
        const auto checking = Clock::now();
        const auto checked = [&] {
            tally.checkSeconds += std::chrono::duration<double>(Clock::now() - checking).count();
        };
        try {
            checkFile(game, folder.path(), source);
            checked();
            ++tally.loaded;
            if (++loadedSoFar % plan.playEvery == 0 || plan.only >= 0) {
                play(folder.path(), source, plan, label, tally);
                outcome = "loaded and played";
            }
        } catch (const engine::AssetError& e) {
            checked();
            ++tally.refused;
            ++tally.refusedByKind[kindName(source.kind)];
            outcome = std::string("refused: ") + e.what();
            if (const std::string why = whyUnnamed(e, folder.path()); !why.empty()) {
                tally.failures.push_back(label + ": " + e.what() + " -- " + why);
            }
        } catch (const std::exception& e) {
            checked();
            tally.failures.push_back(label + ": an error that is no asset error: " + e.what());
        }
        if (i % plan.commandEvery == 0 || plan.only >= 0) runCommand(folder.path(), scratch.path(), label, tally);
        if (plan.log) std::printf("%s: %.300s\n", label.c_str(), outcome.c_str());
        folder.write(source.path, source.text);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();

    std::string byKind;
    for (const auto& [kind, n] : tally.refusedByKind) {
        byKind += (byKind.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    }
    std::printf(
        "mutants %d: refused %d (%s), loaded %d, played %d for %.1f s each (%d with no level standing; refused at "
        "start or in play %d, cut short %d), %d also through the executable; %.1f s (checks %.1f, play %.1f, "
        "executable %.1f)\n",
        tally.mutants, tally.refused, byKind.c_str(), tally.loaded, tally.played, plan.playSeconds,
        tally.playedNoLevel, tally.refusedAtStart, tally.slow, tally.commands, seconds, tally.checkSeconds,
        tally.playSeconds, tally.commandSeconds);

    // Passing the file's own check and failing the game's start is no fault in itself (an override in a
    // level may name a part the damaged template no longer has), but worth a look.
    for (std::size_t i = 0; i < tally.refusedLate.size() && i < 10; ++i) {
        std::printf("  refused late: %.400s\n", tally.refusedLate[i].c_str());
    }
    for (const std::string& f : tally.failures) ADD_FAILURE() << f;
    if (plan.only < 0) {
        // A run that refused everything, or nothing, would not be testing what it claims to.
        EXPECT_GT(tally.refused, tally.mutants / 10);
        EXPECT_GT(tally.loaded, tally.mutants / 10);
        EXPECT_GT(tally.played, tally.playedNoLevel) << "the played mutants never reached a level";
    }
}

}  // namespace
}  // namespace loading_test
