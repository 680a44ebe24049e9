#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestApp.h"
#include "StoreTestFolder.h"
#include "StoreTestSql.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreError.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using engine::StoreError;
using ::testing::StartsWith;

// How the other copy of the game, started by runOtherCopy, ended.
enum OtherCopy { kOpened = 0, kInUse = 10, kOtherStoreError = 11, kOtherFailure = 12 };

// A second running copy of the game for the lock tests: the test program started again with this
// variable set opens that store and exits before any test runs. It has to be a fresh program: a
// forked child inherits SQLite's table of this process's own locks and would be refused for the
// wrong reason, without the file lock ever being tried.
constexpr const char* kOtherCopyVariable = "LARIAT_STORE_TEST_OTHER_COPY";
[[maybe_unused]] const int kActAsOtherCopy = [] {
    const char* file = std::getenv(kOtherCopyVariable);
    if (!file) {
        return 0;
    }
    int code = kOtherFailure;
    try {
        SettingsStore::openFile(file, kTestApp)->setInt("other copy", 1);
        code = kOpened;
    } catch (const StoreError& error) {
        code = error.kind() == StoreError::Kind::InUse ? kInUse : kOtherStoreError;
    } catch (...) {
    }
    std::_Exit(code);
}();

int runOtherCopy(const fs::path& file) {
    const pid_t child = fork();
    if (child == 0) {
        setenv(kOtherCopyVariable, file.c_str(), 1);
        execl("/proc/self/exe", "test_engine_store", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    if (child == -1 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// A real settings database spanning many pages, closed cleanly.
void writeSettingsDatabase(const fs::path& file) {
    auto store = SettingsStore::openFile(file, kTestApp);
    for (int i = 0; i < 300; ++i) {
        store->setString("key" + std::to_string(i), std::string(200, 'v'));
    }
}

const char* const kOurTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
const char* const kSaves =
    "CREATE TABLE saves(slot INTEGER PRIMARY KEY, data BLOB);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
    "  INSERT INTO saves SELECT i, randomblob(1000) FROM n;";

struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    StoreError::Kind kind;
    const char* problem;  // the part of the message after "settings store <file>: "
};

const BadFile kBadFiles[] = {
    {"text file", [](const fs::path& f) { StoreTestFolder::write(f, "volume=0.8\nrancher=Ada\n"); },
     StoreError::Kind::NotADatabase, "not a settings database (file is not a database)"},
    {"random bytes",
     [](const fs::path& f) {
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& byte : bytes) {
             byte = static_cast<char>(random());
         }
         StoreTestFolder::write(f, bytes);
     },
     StoreError::Kind::NotADatabase, "not a settings database (file is not a database)"},
    {"truncated settings database",
     [](const fs::path& f) {
         writeSettingsDatabase(f);
         fs::resize_file(f, fs::file_size(f) / 2);
     },
     StoreError::Kind::Corrupt, "database is corrupt: "},
    // Every row still reads; only a check of the whole file finds this, and it must run before the
    // switch to WAL mode rewrites the header.
    {"settings database with a damaged free-page count",
     [](const fs::path& f) {
         runSql(f, std::string(kOurTable) +
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                       "  INSERT INTO settings SELECT 'key' || i, 3, hex(zeroblob(100)) FROM n;");
         std::string bytes = StoreTestFolder::read(f);
         bytes[39] = 5;  // header bytes 36..39: the number of free pages
         StoreTestFolder::write(f, bytes);
     },
     StoreError::Kind::Corrupt, "database is corrupt: Main freelist"},
    {"another program's database", [](const fs::path& f) { runSql(f, kSaves); }, StoreError::Kind::NotADatabase,
     "not a settings database (it holds another program's data: table saves)"},
    {"another program's WAL database, log merged",
     [](const fs::path& f) { runSql(f, std::string("PRAGMA journal_mode=WAL;") + kSaves); },
     StoreError::Kind::NotADatabase, "not a settings database"},
    {"another program's WAL database, log not yet merged",
     [](const fs::path& f) { runSql(f, std::string("PRAGMA journal_mode=WAL;") + kSaves, true); },
     StoreError::Kind::NotADatabase, "not a settings database"},
    {"a settings table of another shape",
     [](const fs::path& f) { runSql(f, "CREATE TABLE settings(name TEXT, value TEXT);"); },
     StoreError::Kind::NotADatabase, "not a settings database (its settings table has columns name, value"},
    {"our table in another program's database",
     [](const fs::path& f) { runSql(f, std::string(kOurTable) + "PRAGMA application_id=1234;"); },
     StoreError::Kind::NotADatabase, "not a settings database (it belongs to another program"},
    // A crash in the middle of another program's write: SQLite would play the journal back into the
    // file as soon as it read it.
    {"another program's unfinished write",
     [](const fs::path& f) {
         const fs::path scratch = f.parent_path() / "scratch";
         fs::create_directory(scratch);
         const fs::path source = scratch / "saves.db";
         runSql(source, kSaves);
         sqlite3* db = nullptr;
         sqlite3_open(source.c_str(), &db);
         // A tiny cache makes SQLite write changed pages into the file before the commit.
         sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE saves SET data = randomblob(1000);", nullptr,
                      nullptr, nullptr);
         fs::copy_file(source, f);
         fs::copy_file(fs::path(source.string() + "-journal"), fs::path(f.string() + "-journal"));
         sqlite3_close(db);
         fs::remove_all(scratch);
     },
     StoreError::Kind::NotADatabase, "not a settings database (another program's unfinished write"},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const BadFile& badFile, std::ostream* out) {
    *out << badFile.name;
}

class BadFileTest : public ::testing::TestWithParam<BadFile> {
protected:
    StoreTestFolder folder_;
};

TEST_P(BadFileTest, IsRefusedWithAClearMessageAndLeftExactlyAsItWas) {
    const fs::path file = folder_ / "settings.db";
    GetParam().make(file);
    const auto before = folder_.contents();
    ASSERT_TRUE(before.contains("settings.db"));

    try {
        SettingsStore::openFile(file, kTestApp);
        ADD_FAILURE() << "opened a bad file";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.kind(), GetParam().kind);
        EXPECT_EQ(error.file(), file);
        EXPECT_THAT(error.what(), StartsWith("settings store " + file.string() + ": " + GetParam().problem));
    }
    // Same files, same bytes: nothing rewritten, truncated, renamed, and no log or lock file left.
    EXPECT_EQ(folder_.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

class SettingsStoreLockTest : public ::testing::Test {
protected:
    std::unique_ptr<SettingsStore> open() { return SettingsStore::openFile(file_, kTestApp); }

    StoreTestFolder folder_;
    fs::path file_ = folder_ / "settings.db";
};

TEST_F(SettingsStoreLockTest, ASecondOpenInThisProcessIsRefusedAndTheFirstCarriesOn) {
    auto first = open();
    first->setInt("gates", 1);
    const auto before = folder_.contents();

    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            open();
            ADD_FAILURE() << "second open #" << attempt << " succeeded";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.kind(), StoreError::Kind::InUse);
            EXPECT_EQ(std::string(error.what()),
                      "settings store " + file_.string() + ": file is in use by another running copy of the store test");
        }
    }
    EXPECT_EQ(folder_.contents(), before);
    // The refused opens closed their handles on the file; the first store's lock must have outlived them.
    EXPECT_EQ(runOtherCopy(file_), kInUse);

    first->setInt("gates", 2);
    first->setString("after", "refusal");
    first.reset();
    auto again = open();
    EXPECT_EQ(again->getInt("gates"), 2);
    EXPECT_EQ(again->getString("after"), "refusal");
}

TEST_F(SettingsStoreLockTest, AnotherRunningCopyIsRefusedAndTheFirstCarriesOn) {
    auto first = open();
    first->setInt("cows", 12);
    const auto before = folder_.contents();

    EXPECT_EQ(runOtherCopy(file_), kInUse);
    EXPECT_EQ(folder_.contents(), before);

    first->setInt("cows", 13);
    first.reset();
    // Closing gives the file up: now the other copy gets in and can write.
    EXPECT_EQ(runOtherCopy(file_), kOpened);
    auto again = open();
    EXPECT_EQ(again->getInt("cows"), 13);
    EXPECT_EQ(again->getInt("other copy"), 1);
}

// Runs in the death test's child: saves `big` where the disk has no room for it, then exits 0 when
// the store still holds it (and what was there before) for the rest of the session.
[[noreturn]] void saveOnAFullDisk(const fs::path& file, const std::string& big) {
    auto store = SettingsStore::openFile(file, kTestApp);
    // Past this size a write fails the way it does on a full disk, instead of killing us.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    store->setString("big", big);
    const bool kept = store->getString("big") == big && store->getString("name") == "Dusty";
    std::_Exit(kept ? 0 : 1);
}

TEST(SettingsStoreDeathTest, AFailedSaveIsReportedKeptForTheSessionAndDamagesNothing) {
    const StoreTestFolder folder;
    const fs::path file = folder / "settings.db";
    SettingsStore::openFile(file, kTestApp)->setString("name", "Dusty");
    const std::string big(1 << 20, 'b');

    EXPECT_EXIT(saveOnAFullDisk(file, big), ::testing::ExitedWithCode(0),
                "settings store .*settings\\.db: could not save setting \"big\"");

    auto store = SettingsStore::openFile(file, kTestApp);
    EXPECT_EQ(store->getString("name"), "Dusty");
    EXPECT_FALSE(store->has("big"));
}

struct PathCase {
    const char* name;
    std::optional<std::string> dataHome;
    const char* expected;
};

void PrintTo(const PathCase& pathCase, std::ostream* out) {
    *out << pathCase.name;
}

class DefaultPathTest : public ::testing::TestWithParam<PathCase> {
protected:
    DefaultPathTest() {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~DefaultPathTest() override {
        for (const auto& [name, value] : saved_) {
            set(name, value);
        }
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(DefaultPathTest, FollowsTheDataHomeConvention) {
    set("HOME", "/home/wrangler");
    set("XDG_DATA_HOME", GetParam().dataHome);
    EXPECT_EQ(SettingsStore::defaultPath(kTestApp), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, DefaultPathTest,
    ::testing::Values(PathCase{"DataHomeSet", "/srv/xdg", "/srv/xdg/store-test/settings.db"},
                      PathCase{"DataHomeUnset", std::nullopt, "/home/wrangler/.local/share/store-test/settings.db"},
                      PathCase{"DataHomeEmpty", "", "/home/wrangler/.local/share/store-test/settings.db"},
                      PathCase{"DataHomeRelative", "data", "/home/wrangler/.local/share/store-test/settings.db"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
