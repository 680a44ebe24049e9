// The executable end to end: arguments, a headless run, and the store and scene errors a player may meet.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameIdentity.h"
#include "engine/store/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs SQL on a file through SQLite itself, the way a person at the sqlite3 shell would; the first
// column of the last row, as text.
std::string sql(const fs::path& file, const std::string& statements) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string last;
    sqlite3_exec(
        db, statements.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
            return 0;
        },
        &last, nullptr);
    sqlite3_close(db);
    return last;
}

class LariatCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("lariat-cmd-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game with `args`; `shellSetUp` runs first in the same shell (limits, traps).
    Result run(const std::string& args, const std::string& shellSetUp = "") {
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        // XDG_DATA_HOME points into the test folder so no run can touch a real player's progress.
        const std::string cmd = shellSetUp + " XDG_DATA_HOME='" + (dir / "data").string() + "' '" +
                                std::string(LARIAT_BIN) + "' " + args + " >'" + out.string() + "' 2>'" +
                                err.string() + "'";
        const int status = std::system(cmd.c_str());
        Result r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    fs::path dir;
};

TEST_F(LariatCommand, HelpAndBadArguments) {
    Result help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: lariat"), std::string::npos);

    for (const char* bad : {"--bogus", "--headless --seconds", "--headless --seconds abc", "--headless --seed x"}) {
        Result r = run(bad);
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_NE(r.err.find("usage: lariat"), std::string::npos) << bad;
    }
}

TEST_F(LariatCommand, HeadlessRunLoadsTheFirstSceneAndReports) {
    const fs::path store = dir / "progress.db";
    const fs::path report = dir / "report.json";
    Result r = run("--headless --seconds 2 --seed 5 --store '" + store.string() + "' --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(store));
    const nlohmann::json j = nlohmann::json::parse(readFile(report));
    EXPECT_EQ(j.at("frames"), 120);
    EXPECT_EQ(j.at("seed"), 5);
    EXPECT_EQ(j.at("sceneIndex"), 0);
    EXPECT_GT(j.at("objects").get<int>(), 50) << "the ranch's fields and spawn points are there";
    EXPECT_NEAR(j.at("seconds").get<double>(), 2.0, 1e-6);

    // Without --store the default lies in the user's data folder.
    r = run("--headless --seconds 0.1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "data" / "lariat" / "settings.db"));
}

// The file players already have, where they have it: the earlier format (every float a bit pattern
// under type 2) under the game's folder and application id. It plays on with its balance, and once
// the balance is a number in the file, a hand edit of it is what the next start plays with.
TEST_F(LariatCommand, AnEarlierVersionsProgressAndAHandEditedBalancePlayOn) {
    const fs::path store = dir / "data" / "lariat" / "settings.db";
    fs::create_directories(store.parent_path());
    sql(store, "PRAGMA journal_mode=WAL;"
               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
               "PRAGMA application_id=1281454697;"
               "INSERT INTO settings VALUES('Score', 2, " + std::to_string(std::bit_cast<std::uint32_t>(250.0f)) +
               "), ('Level', 1, 0);");
    const fs::path report = dir / "report.json";
    auto balance = [&] { return nlohmann::json::parse(readFile(report)).at("money").at("balance").get<double>(); };

    Result r = run("--headless --seconds 0.5 --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(balance(), 260.0) << "the saved 250 and the start's 10, not the start's 10 alone";
    EXPECT_EQ(sql(store, "SELECT typeof(value) FROM settings WHERE key = 'Score'"), "real");
    EXPECT_EQ(sql(store, "PRAGMA application_id"), "1281454697");

    sql(store, "UPDATE settings SET value = 500 WHERE key = 'Score'");
    r = run("--headless --seconds 0.5 --report '" + report.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(balance(), 510.0) << "the hand edit was played with";
}

TEST_F(LariatCommand, ABadStoreIsRefusedAndLeftExactlyAsItWas) {
    const fs::path corrupt = dir / "corrupt.db";
    {
        std::ofstream out(corrupt, std::ios::binary);
        out << "this is not a database, but it is somebody's file\n";
    }
    const std::string before = readFile(corrupt);
    Result r = run("--headless --seconds 1 --store '" + corrupt.string() + "'");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(corrupt.string()), std::string::npos) << r.err;
    EXPECT_EQ(readFile(corrupt), before);

    // A store another running copy holds is refused while that copy goes on.
    const fs::path held = dir / "held.db";
    auto first = engine::SettingsStore::openFile(held, app::kGameIdentity);
    first->setInt("Level", 3);
    r = run("--headless --seconds 1 --store '" + held.string() + "'");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    first->setInt("Level", 4);
    EXPECT_EQ(first->getInt("Level"), 4);
}

TEST_F(LariatCommand, ABrokenSceneNamesTheFile) {
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": ["scenes/broken.json"]})";
    std::ofstream(assets / "scenes" / "broken.json") << R"({"objects": [{"name": "Yard", "components": [{"type": "NoSuchThing"}]}]})";
    Result r = run("--headless --seconds 1 --store '" + (dir / "s.db").string() + "' --assets '" + assets.string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;

    r = run("--headless --seconds 1 --store '" + (dir / "s.db").string() + "' --assets '" + (dir / "nowhere").string() + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("nowhere"), std::string::npos) << r.err;
}

TEST_F(LariatCommand, ARunWhoseSavesTheDiskRefusesEndsAsAFailureAndReportsWhatTheFileHolds) {
    const fs::path store = dir / "progress.db";
    const fs::path report = dir / "report.json";
    ASSERT_EQ(run("--headless --seconds 1 --store '" + store.string() + "'").exitCode, 0);
    const auto sizeBefore = fs::file_size(store);

    // The file may not grow past what it is now: the log beside it soon cannot take another commit,
    // which is what a full disk does to the game (the write fails; the signal is ignored as a full disk
    // sends none).
    Result r = run("--headless --autoplay --seconds 60 --store '" + store.string() + "' --report '" + report.string() +
                       "'",
                   "trap '' XFSZ; ulimit -f " + std::to_string(sizeBefore / 512) + ";");  // sh counts 512-byte blocks
    EXPECT_EQ(r.exitCode, 1) << "a run that lost progress is no success\n" << r.err;
    EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(store.string()), std::string::npos) << "the reason names the file: " << r.err;
    EXPECT_LT(std::count(r.err.begin(), r.err.end(), '\n'), 10) << "not a line per failed write: " << r.err;

    const nlohmann::json j = nlohmann::json::parse(readFile(report));
    EXPECT_GT(j.at("store").at("unsaved").get<int>(), 0);
    EXPECT_FALSE(j.at("store").at("writeFailure").get<std::string>().empty());
    const double balance = j.at("money").at("balance").get<double>();
    const double saved = j.at("money").at("saved").get<double>();
    EXPECT_GT(balance, saved) << "the bot earned more than the file could take";

    // What the report calls saved is exactly what the next start finds.
    auto reopened = engine::SettingsStore::openFile(store, app::kGameIdentity);
    EXPECT_DOUBLE_EQ(reopened->getFloat("Score"), saved);
}

}  // namespace
