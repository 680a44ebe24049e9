// The game killed at the settings store's writes across two whole sessions (the store made, the switch
// to its log, the commits of play, the checkpoint at close, a second start on the same file), then
// opened again. The file must then hold exactly what a disk that failed at that very write keeps (every
// commit made before it, nothing after it), and the next start must play.
//
// The write points are counted, not timed: a preloaded library counts the calls that change the store's
// files, kills the game at the chosen one or makes every call from it fail. The headless game replays
// exactly, so the N-th call of one run is the N-th call of the next.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameIdentity.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreError.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The counting library is loaded ahead of the sanitizer's runtime, which would refuse to start.
constexpr const char* kSanitizerOptions = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 ";
#else
constexpr const char* kSanitizerOptions = "";
#endif

struct Session {
    const char* name;
    const char* args;  // what the player does in it
};
// Two sessions on one file: a first start, then a second one that finds the first one's file.
const Session kSessions[] = {
    {"first start", "--headless --autoplay --seconds 40 --seed 3"},
    {"second start", "--headless --autoplay --seconds 60 --seed 4"},
};

// Runs `command` in a shell and returns its exit status (128 + the signal that ended it, as sh says).
int shell(const std::string& command) {
    const std::string c = command;
    const char* argv[] = {"sh", "-c", c.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The game on `store` with the store's writes watched; `faults` is "count", "kill:N" or "fail:N".
int play(const Session& s, const fs::path& store, const std::string& faults, const fs::path& log = {}) {
    std::string env = std::string(kSanitizerOptions) + "LD_PRELOAD=" + quoted(LARIAT_WRITE_FAULTS_LIB) +
                      " LARIAT_WRITE_FAULTS_PATH=" + quoted(store) + " LARIAT_WRITE_FAULTS=" + faults +
                      " LARIAT_WRITE_FAULTS_NOSYNC=1";
    if (!log.empty()) env += " LARIAT_WRITE_FAULTS_LOG=" + quoted(log);
    const fs::path out = store.parent_path() / "out.txt";
    return shell(env + " XDG_DATA_HOME=" + quoted(store.parent_path() / "data") + " " + quoted(LARIAT_BIN) + " " +
                 s.args + " --store " + quoted(store) + " >" + quoted(out) + " 2>&1");
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long lineCount(const fs::path& p) {
    const std::string text = readFile(p);
    return std::count(text.begin(), text.end(), '\n');
}

// Every row of the store, after the store itself has opened it (which replays its log and closes it
// cleanly); "refused: …" when it will not open.
std::string rowsOf(const fs::path& store) {
    try {
        engine::SettingsStore::openFile(store, app::kGameIdentity).reset();
    } catch (const engine::StoreError& e) {
        return std::string("refused: ") + e.what();
    }
    sqlite3* db = nullptr;
    std::string rows;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM settings ORDER BY key", -1, &q, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(q) == SQLITE_ROW) {
                for (int c = 0; c < 3; ++c) {
                    const unsigned char* text = sqlite3_column_text(q, c);
                    rows += text ? reinterpret_cast<const char*>(text) : "NULL";
                    rows += c < 2 ? " " : "\n";
                }
            }
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return rows;
}

// The write points worth a kill among `total`: the first ones (the store made, the switch to its log),
// the last ones (the checkpoint and the close) and a spread of the commits between.
std::vector<long> pointsOf(long total, long head, long tail, long spread) {
    std::set<long> points;
    for (long n = 1; n <= std::min(head, total); ++n) points.insert(n);
    for (long n = std::max(1L, total - tail + 1); n <= total; ++n) points.insert(n);
    for (long n = head; n < total; n += std::max(1L, total / spread)) points.insert(n);
    return {points.begin(), points.end()};
}

class KillDuringPlay : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("lariat-kill-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A folder for one run, holding the store as it stands after the sessions before `session`.
    fs::path folderFor(const std::string& name, std::size_t session) {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        if (session > 0) fs::copy_file(root / "reference" / "settings.db", folder / "settings.db");
        return folder / "settings.db";
    }

    fs::path root;
};

struct Outcome {
    long point = 0;
    int killStatus = 0;
    std::string killed;      // the store's rows after the kill
    std::string failedDisk;  // the rows a disk failing at the same write leaves
    int nextStart = 0;       // the exit status of the start after the kill
};

TEST_F(KillDuringPlay, TheFileHoldsEveryCommitBeforeTheKillAndTheNextStartPlays) {
    // The sessions played through once, counting their write points; a second count proves the replay.
    std::vector<long> totals;
    {
        const fs::path reference = root / "reference" / "settings.db";
        fs::create_directories(reference.parent_path());
        for (std::size_t i = 0; i < std::size(kSessions); ++i) {
            const fs::path log = root / ("count" + std::to_string(i) + ".txt");
            ASSERT_EQ(play(kSessions[i], reference, "count", log), 0) << kSessions[i].name;
            totals.push_back(lineCount(log));
            ASSERT_GT(totals.back(), 20) << kSessions[i].name << " makes writes worth killing";
        }
        const fs::path again = root / "again" / "settings.db";
        fs::create_directories(again.parent_path());
        ASSERT_EQ(play(kSessions[0], again, "count", root / "again.txt"), 0);
        ASSERT_EQ(readFile(root / "again.txt"), readFile(root / "count0.txt"))
            << "the game writes the same calls in the same order every time";
    }

    int points = 0;
    for (std::size_t session = 0; session < std::size(kSessions); ++session) {
        const Session& s = kSessions[session];
        if (session == 1) {
            // The second session starts from what the first one left.
            fs::remove_all(root / "reference");
            const fs::path reference = folderFor("reference", 0);
            ASSERT_EQ(play(kSessions[0], reference, "count"), 0);
        }
        const std::vector<long> chosen = pointsOf(totals[session], session == 0 ? 40 : 10, 12, 10);
        // Four at a time: each kill and its failing-disk twin are independent runs.
        for (std::size_t from = 0; from < chosen.size(); from += 4) {
            std::vector<std::future<Outcome>> runs;
            for (std::size_t k = from; k < std::min(chosen.size(), from + 4); ++k) {
                runs.push_back(std::async(std::launch::async, [&, n = chosen[k]] {
                    Outcome o;
                    o.point = n;
                    const std::string tag = std::to_string(session) + "-" + std::to_string(n);
                    const fs::path killed = folderFor("kill" + tag, session);
                    o.killStatus = play(s, killed, "kill:" + std::to_string(n));
                    o.killed = rowsOf(killed);
                    const fs::path failing = folderFor("fail" + tag, session);
                    play(s, failing, "fail:" + std::to_string(n));
                    o.failedDisk = rowsOf(failing);
                    o.nextStart = play(kSessions[1], killed, "count");
                    fs::remove_all(killed.parent_path());
                    fs::remove_all(failing.parent_path());
                    return o;
                }));
            }
            for (auto& run : runs) {
                const Outcome o = run.get();
                const std::string where = std::string(s.name) + ", killed at write " + std::to_string(o.point) +
                                          " of " + std::to_string(totals[session]);
                ++points;
                EXPECT_EQ(o.killStatus, 128 + SIGKILL) << where << ": the game was really killed there";
                EXPECT_EQ(o.killed.rfind("refused", 0), std::string::npos) << where << ": " << o.killed;
                // A disk that refused the very first writes can leave no store at all to compare with;
                // the killed one must open either way.
                if (o.failedDisk.rfind("refused", 0) != 0) {
                    EXPECT_EQ(o.killed, o.failedDisk) << where << ": the file holds exactly the commits before it";
                }
                EXPECT_EQ(o.nextStart, 0) << where << ": the next start plays";
            }
        }
    }
    std::printf("killed the game at %d write points over two sessions of %ld and %ld writes\n", points, totals[0],
                totals[1]);
}

}  // namespace
