// The store against a hostile machine: killed at every kind of write, a disk that runs out of room,
// folders it may not write to. The faults come from a real copy of this program with the library in
// tests/engine/store/faults preloaded, which stands between SQLite and the disk.

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestApp.h"
#include "StoreTestFolder.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreError.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using engine::StoreError;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// ---- A copy of this program with the fault library preloaded ----------------------------------------

// A copy of this program under way: see startCopy.
struct Copy {
    pid_t pid = -1;
    fs::path output;  // where its stdout and stderr go
};

// Starts this test program again with `variables` added to its environment and the fault library
// preloaded; its output goes to the file `output`. AddressSanitizer wants its own runtime first among
// the loaded libraries and aborts otherwise; the fault library calls through to it, so that check is
// switched off in the copy.
Copy startCopy(const std::map<std::string, std::string>& variables, const std::vector<std::string>& args,
               const fs::path& output) {
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        env[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    for (const auto& [name, value] : variables) {
        env[name] = value;
    }
    const std::string preload = env["LD_PRELOAD"];
    env["LD_PRELOAD"] = std::string(LARIAT_WRITE_FAULTS_LIB) + (preload.empty() ? "" : ":" + preload);
    const std::string asan = env["ASAN_OPTIONS"];
    env["ASAN_OPTIONS"] = asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0";

    std::vector<std::string> envText;
    for (const auto& [name, value] : env) {
        envText.push_back(name + "=" + value);
    }
    std::vector<std::string> argText = {"test_engine_store"};
    argText.insert(argText.end(), args.begin(), args.end());
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (auto& text : texts) {
            list.push_back(text.data());
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> envp = pointers(envText);
    std::vector<char*> argv = pointers(argText);

    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        throw std::runtime_error("cannot make " + output.string());
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out, 1);
        dup2(out, 2);
        execve("/proc/self/exe", argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    if (child == -1) {
        throw std::runtime_error("cannot start a copy of the test program");
    }
    return {child, output};
}

// How a copy ended.
struct Ended {
    int status = -1;     // as waitpid reports it
    std::string output;  // stdout and stderr together
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

Ended finish(const Copy& copy) {
    Ended ended;
    if (waitpid(copy.pid, &ended.status, 0) != copy.pid) {
        throw std::runtime_error("lost a copy of the test program");
    }
    ended.output = StoreTestFolder::read(copy.output);
    return ended;
}

Ended runCopy(const std::map<std::string, std::string>& variables, const fs::path& output,
              const std::vector<std::string>& args = {}) {
    return finish(startCopy(variables, args, output));
}

// The fault library's controls, when it is loaded into this process.
struct Faults {
    void (*watch)(const char* prefix) = nullptr;
    void (*spaceLeft)(long bytes) = nullptr;
    long (*calls)() = nullptr;
};

Faults faults() {
    Faults found;
    found.watch = reinterpret_cast<void (*)(const char*)>(dlsym(RTLD_DEFAULT, "lariatWriteFaultsWatch"));
    found.spaceLeft = reinterpret_cast<void (*)(long)>(dlsym(RTLD_DEFAULT, "lariatWriteFaultsSpaceLeft"));
    found.calls = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "lariatWriteFaultsCalls"));
    return found;
}

// A test that needs the disk under its control runs twice: here it starts itself again in a copy
// with the fault library loaded and checks that it passed there; in the copy it does the real work.
// True in the copy.
bool inCopyWithFaults() {
    if (faults().spaceLeft) {
        return true;
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const StoreTestFolder scratch;
    const Ended ended = runCopy({}, scratch / "output",
                                {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()});
    EXPECT_TRUE(ended.exitedWith(0)) << ended.output;
    // Passed, and not skipped or filtered away: the copy did run the checks.
    EXPECT_THAT(ended.output, HasSubstr("[  PASSED  ] 1 test.")) << ended.output;
    EXPECT_THAT(ended.output, Not(HasSubstr("SKIPPED"))) << ended.output;
    return false;
}

// ---- A scripted run of the game's settings, for the kill tests ---------------------------------------

// One change of the script: op i always does the same thing, so a run can be replayed in the head.
struct Op {
    std::string key;
    enum Kind { BigString, Int, Float, SmallString, Delete } kind;
    int n;
};

constexpr int kKeys = 23;

Op scriptOp(int i) {
    constexpr Op::Kind kPattern[] = {Op::BigString, Op::Int, Op::BigString, Op::Float, Op::SmallString,
                                     Op::Delete, Op::BigString};
    return {"key " + std::to_string(i * 7 % kKeys), kPattern[i % 7], i};
}

// Large enough that a few hundred changes fill SQLite's log to its automatic checkpoint, several of
// them spilling onto overflow pages.
std::string bigString(int n) {
    return std::string(1500 + n * 2477 % 9000, static_cast<char>('a' + n % 26));
}

using Value = std::variant<int, float, std::string>;
using Model = std::map<std::string, Value>;

void perform(const Op& op, SettingsStore& store) {
    switch (op.kind) {
    case Op::BigString: store.setString(op.key, bigString(op.n)); break;
    case Op::Int: store.setInt(op.key, op.n); break;
    case Op::Float: store.setFloat(op.key, op.n * 0.5f); break;
    case Op::SmallString: store.setString(op.key, "v" + std::to_string(op.n)); break;
    case Op::Delete: store.deleteKey(op.key); break;
    }
}

void perform(const Op& op, Model& model) {
    switch (op.kind) {
    case Op::BigString: model[op.key] = bigString(op.n); break;
    case Op::Int: model[op.key] = op.n; break;
    case Op::Float: model[op.key] = op.n * 0.5f; break;
    case Op::SmallString: model[op.key] = "v" + std::to_string(op.n); break;
    case Op::Delete: model.erase(op.key); break;
    }
}

// What `key` holds in the store, as a model entry (nullopt: absent).
std::optional<Value> held(const SettingsStore& store, const std::string& key) {
    if (!store.has(key)) {
        return std::nullopt;
    }
    if (store.getInt(key, -1) == store.getInt(key, -2)) {
        return store.getInt(key);
    }
    if (store.getFloat(key, -1.0f) == store.getFloat(key, -2.0f)) {
        return store.getFloat(key);
    }
    return store.getString(key);
}

std::optional<Value> entry(const Model& model, const std::string& key) {
    const auto it = model.find(key);
    return it == model.end() ? std::nullopt : std::optional<Value>(it->second);
}

// The sessions of a scripted run: each opens the store, makes that many changes of the script (the
// count goes on across sessions) and closes it.
const std::map<std::string, std::vector<int>> kScripts = {
    {"first start", {1}},
    // The first session is long enough to cross SQLite's automatic checkpoint; closing forces another.
    {"whole run", {420, 12}},
};

constexpr const char* kScriptVariable = "LARIAT_STORE_TEST_SCRIPT";
constexpr const char* kStoreVariable = "LARIAT_STORE_TEST_STORE";
constexpr const char* kProgressVariable = "LARIAT_STORE_TEST_PROGRESS";
enum ScriptEnd { kScriptDone = 0, kScriptStoreError = 20, kScriptUnsaved = 21 };

// The copy that runs a script: started with these variables set, it plays the script on the store and
// exits before any test runs. After each change returns it appends "done <i>" to the progress file.
[[maybe_unused]] const int kActAsScript = [] {
    const char* script = std::getenv(kScriptVariable);
    if (!script) {
        return 0;
    }
    const fs::path store = std::getenv(kStoreVariable);
    const int progress = open(std::getenv(kProgressVariable), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const auto note = [&](const std::string& line) {
        const std::string text = line + "\n";
        if (write(progress, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            std::_Exit(kScriptStoreError);
        }
    };
    int i = 0;
    try {
        for (const int changes : kScripts.at(script)) {
            auto opened = SettingsStore::openFile(store, kTestApp);
            note("opened");
            for (const int end = i + changes; i < end; ++i) {
                perform(scriptOp(i), *opened);
                if (!opened->writeFailure().empty()) {
                    std::_Exit(kScriptUnsaved);
                }
                note("done " + std::to_string(i));
            }
            opened.reset();
            note("closed");
        }
    } catch (const StoreError&) {
        std::_Exit(kScriptStoreError);
    }
    std::_Exit(kScriptDone);
}();

// How many changes of the script returned before the copy ended, read from its progress file.
int changesDone(const fs::path& progress) {
    std::ifstream in(progress);
    int done = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("done ")) {
            done = std::stoi(line.substr(5)) + 1;
        }
    }
    return done;
}

// Starts a copy that plays a script with the store's files watched, in `folder`. Syncs are skipped:
// they cannot change what a kill leaves behind, and on some disks they cost more than the rest of the run.
Copy startScript(const std::string& script, const fs::path& folder, std::map<std::string, std::string> variables) {
    const fs::path store = folder / "settings.db";
    variables.insert({{kScriptVariable, script},
                      {kStoreVariable, store.string()},
                      {kProgressVariable, (folder / "progress.log").string()},
                      {"LARIAT_WRITE_FAULTS_PATH", store.string()},
                      {"LARIAT_WRITE_FAULTS_NOSYNC", "1"}});
    return startCopy(variables, {}, folder / "output.log");
}

// One counted call of the script's run, as the fault library logged it.
struct WritePoint {
    long n;
    std::string call;  // pwrite, write, fdatasync, fsync, ftruncate, unlink
    std::string file;  // settings.db, settings.db-wal, settings.db-journal
    int changesBefore; // changes of the script that had returned before it
};

// Plays the whole script once with every write counted, and returns the write points in order.
std::vector<WritePoint> countWritePoints(const std::string& script, const fs::path& folder) {
    fs::create_directories(folder);
    // The progress file is the log too, so that each write point knows which change it belongs to.
    const fs::path log = folder / "progress.log";
    const Ended ended = finish(startScript(script, folder, {{"LARIAT_WRITE_FAULTS_LOG", log.string()}}));
    if (!ended.exitedWith(kScriptDone)) {
        ADD_FAILURE() << "the counting run of \"" << script << "\" failed: " << ended.output;
        return {};
    }
    std::vector<WritePoint> points;
    std::ifstream in(log);
    int done = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        if (line.starts_with("done ")) {
            done = std::stoi(line.substr(5)) + 1;
        } else if (WritePoint point{0, "", "", done}; std::isdigit(static_cast<unsigned char>(line[0])) &&
                                                      (words >> point.n >> point.call >> point.file)) {
            points.push_back(point);
        }
    }
    return points;
}

void checkAfterKill(const std::string& script, long n, const Copy& copy) {
    SCOPED_TRACE("\"" + script + "\" killed at write " + std::to_string(n));
    const Ended ended = finish(copy);
    ASSERT_TRUE(ended.killed()) << "the run was not killed there: " << ended.output;
    const fs::path folder = copy.output.parent_path();
    const fs::path store = folder / "settings.db";

    const int done = changesDone(folder / "progress.log");
    Model before;
    for (int i = 0; i < done; ++i) {
        perform(scriptOp(i), before);
    }
    Model after = before;
    const Op underWay = scriptOp(done);
    perform(underWay, after);

    std::unique_ptr<SettingsStore> reopened;
    try {
        reopened = SettingsStore::openFile(store, kTestApp);
    } catch (const StoreError& error) {
        FAIL() << "the next start cannot open the store after " << done << " changes: " << error.what();
    }
    for (int k = 0; k < kKeys; ++k) {
        const std::string key = "key " + std::to_string(k);
        const auto now = held(*reopened, key);
        if (key == underWay.key) {
            EXPECT_TRUE(now == entry(before, key) || now == entry(after, key))
                << key << " is neither as before nor as after change " << done;
        } else {
            EXPECT_TRUE(now == entry(before, key)) << key << " after " << done << " changes";
        }
    }
    reopened->setInt("after the kill", 1);
    EXPECT_EQ(reopened->writeFailure(), "");
    reopened.reset();
    EXPECT_EQ(SettingsStore::openFile(store, kTestApp)->getInt("after the kill"), 1);
}

// Kills runs of the script, each at one of the write points `ns`, and after each opens the store as
// the next start would: it must open, hold every change that had returned, and for the change under
// way either its old or its new value; afterwards it must take a change and open again. A few runs go
// at once, each in a folder of its own below `folder`.
void killAndReopen(const std::string& script, const std::vector<long>& ns, const fs::path& folder) {
    constexpr std::size_t kAtOnce = 4;
    for (std::size_t first = 0; first < ns.size(); first += kAtOnce) {
        std::vector<std::pair<long, Copy>> runs;
        for (std::size_t i = first; i < std::min(first + kAtOnce, ns.size()); ++i) {
            const fs::path run = folder / ("killed at " + std::to_string(ns[i]));
            fs::create_directory(run);
            runs.emplace_back(ns[i], startScript(script, run, {{"LARIAT_WRITE_FAULTS", "kill:" + std::to_string(ns[i])}}));
        }
        for (const auto& [n, copy] : runs) {
            checkAfterKill(script, n, copy);
            if (::testing::Test::HasFailure()) {
                return;  // one broken run says it all; the rest would repeat it
            }
            fs::remove_all(copy.output.parent_path());
        }
    }
}

// ---- Killed at a write ------------------------------------------------------------------------------

// The first start journals twice before the log exists (the new file's first page, then its switch to
// the log); a kill at any of its writes used to leave a journal that locked the player out for good.
TEST(SettingsStoreKillTest, AFirstStartKilledAtAnyWriteOpensNextTime) {
    const StoreTestFolder folder;
    const auto points = countWritePoints("first start", folder.path() / "count");
    ASSERT_GE(std::count_if(points.begin(), points.end(),
                            [](const WritePoint& p) { return p.file == "settings.db-journal"; }),
              2)
        << "the first start no longer goes through a journal; this test has lost its point";
    std::vector<long> all;
    for (const auto& point : points) {
        all.push_back(point.n);
    }
    killAndReopen("first start", all, folder.path());
    std::printf("killed the first start at each of its %zu write points\n", all.size());
}

// Picks the write points of a long run worth a kill: every one that is not a page write to the log or
// the file (journal writes, syncs, truncations, removals) with its neighbours; every page a checkpoint
// copies into the file; all of the two changes after each of those (a new log, or one started over);
// the commit frame of every 9th change (9 and the script's 7 kinds of change share no factor); and
// every 41st of the rest.
std::vector<long> pointsWorthAKill(const std::vector<WritePoint>& points) {
    std::set<int> changesAfterAnEvent;
    std::set<std::size_t> chosen;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const WritePoint& p = points[i];
        const bool logPage = p.call == "pwrite" && p.file == "settings.db-wal";
        if (!logPage) {
            for (std::size_t j = i == 0 ? 0 : i - 1; j <= i + 1 && j < points.size(); ++j) {
                chosen.insert(j);
            }
        }
        if (!logPage && p.call != "pwrite") {
            changesAfterAnEvent.insert({p.changesBefore, p.changesBefore + 1});
        }
        const bool commitFrame = i + 2 >= points.size() || points[i + 2].changesBefore != p.changesBefore;
        if ((commitFrame && p.changesBefore % 9 == 0) || i % 41 == 0) {
            chosen.insert(i);
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (changesAfterAnEvent.contains(points[i].changesBefore)) {
            chosen.insert(i);
        }
    }
    std::vector<long> ns;
    for (const std::size_t i : chosen) {
        ns.push_back(points[i].n);
    }
    return ns;
}

TEST(SettingsStoreKillTest, AWholeRunKilledAtItsWritesKeepsEveryCommittedChange) {
    const StoreTestFolder folder;
    const auto points = countWritePoints("whole run", folder.path() / "count");
    ASSERT_FALSE(points.empty());
    // The run must reach the writes this test is about: the journal of a new file, the log, an
    // automatic checkpoint in the middle of the first session (page writes to the file itself while
    // changes still come) and the checkpoint and removal of the log at each close.
    const auto some = [&](auto test) { return std::any_of(points.begin(), points.end(), test); };
    EXPECT_TRUE(some([](const WritePoint& p) { return p.file == "settings.db-journal"; }));
    EXPECT_TRUE(some([](const WritePoint& p) {
        return p.file == "settings.db" && p.call == "pwrite" && p.changesBefore > 1 && p.changesBefore < 420;
    })) << "no automatic checkpoint during the first session";
    EXPECT_EQ(std::count_if(points.begin(), points.end(),
                            [](const WritePoint& p) { return p.call == "unlink" && p.file == "settings.db-wal"; }),
              2);

    const auto chosen = pointsWorthAKill(points);
    killAndReopen("whole run", chosen, folder.path());
    std::printf("killed the run at %zu of its %zu write points\n", chosen.size(), points.size());
}

// ---- Another program's unfinished write --------------------------------------------------------------

constexpr const char* kSqlVariable = "LARIAT_STORE_TEST_SQL";

// The copy that acts as another program: it runs SQL on the store's file through SQLite directly.
[[maybe_unused]] const int kActAsOtherProgram = [] {
    const char* sql = std::getenv(kSqlVariable);
    if (!sql) {
        return 0;
    }
    sqlite3* db = nullptr;
    sqlite3_open(std::getenv(kStoreVariable), &db);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::_Exit(rc == SQLITE_OK ? 0 : 1);
}();

void runSqlHere(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("test setup SQL failed: " + sql);
    }
}

struct UnfinishedWrite {
    const char* name;
    const char* before;  // SQL that finished, run first
    const char* cut;     // SQL killed at its last write to the database file, with the journal complete
    bool opens;          // whether the store may take the file: playing the journal back loses nothing
};

const UnfinishedWrite kUnfinishedWrites[] = {
    {"AnotherProgramsEmptyDatabase", "PRAGMA application_id=1234; PRAGMA user_version=1;",
     "PRAGMA user_version=2;", false},
    // A view lives in the schema alone: the file stays one page long.
    {"AnotherProgramsOnePageDatabase", "CREATE VIEW saves AS SELECT 1;", "PRAGMA user_version=2;", false},
    {"AnotherProgramsTable", "CREATE TABLE saves(slot INTEGER PRIMARY KEY, data BLOB);",
     "INSERT INTO saves VALUES(1, randomblob(100));", false},
    // Nothing was committed, but the file is full of their pages.
    {"AnotherProgramsFirstWrite", "",
     "PRAGMA cache_size=1; BEGIN; CREATE TABLE saves(slot INTEGER PRIMARY KEY, data BLOB);"
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
     "  INSERT INTO saves SELECT i, randomblob(1000) FROM n; COMMIT;",
     false},
    // A database that holds nothing and belongs to nobody is taken as a new store anyway, journal or not.
    {"AnEmptyDatabaseOfNobodys", "PRAGMA user_version=1;", "PRAGMA user_version=2;", true},
};

void PrintTo(const UnfinishedWrite& write, std::ostream* out) {
    *out << write.name;
}

class UnfinishedWriteTest : public ::testing::TestWithParam<UnfinishedWrite> {
protected:
    StoreTestFolder folder_;
    fs::path file_ = folder_ / "settings.db";
};

TEST_P(UnfinishedWriteTest, OpensOnlyWhenPlayingTheJournalBackLosesNothing) {
    // A run that counts the writes, then the same run killed at its last write to the file itself.
    const fs::path counting = folder_ / "count";
    fs::create_directory(counting);
    long lastFileWrite = 0;
    for (const fs::path& folder : {counting, folder_.path()}) {
        const fs::path file = folder / "settings.db";
        if (*GetParam().before) {
            runSqlHere(file, GetParam().before);
        }
        std::map<std::string, std::string> variables = {{kSqlVariable, GetParam().cut},
                                                        {kStoreVariable, file.string()},
                                                        {"LARIAT_WRITE_FAULTS_PATH", file.string()}};
        const fs::path log = folder / "count.log";
        if (folder == counting) {
            variables["LARIAT_WRITE_FAULTS_LOG"] = log.string();
        } else {
            variables["LARIAT_WRITE_FAULTS"] = "kill:" + std::to_string(lastFileWrite);
        }
        const Ended ended = runCopy(variables, folder / "output.log");
        if (folder == counting) {
            ASSERT_TRUE(ended.exitedWith(0)) << ended.output;
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);) {
                if (line.ends_with(" pwrite settings.db")) {
                    lastFileWrite = std::stol(line);
                }
            }
            ASSERT_GT(lastFileWrite, 0);
            fs::remove_all(counting);
        } else {
            ASSERT_TRUE(ended.killed()) << ended.output;
        }
    }
    ASSERT_TRUE(fs::exists(folder_ / "settings.db-journal"));
    const auto before = folder_.contents();

    try {
        auto store = SettingsStore::openFile(file_, kTestApp);
        EXPECT_TRUE(GetParam().opens) << "took a file whose journal would change someone's data";
        store->setInt("cows", 3);
        store.reset();
        EXPECT_EQ(SettingsStore::openFile(file_, kTestApp)->getInt("cows"), 3);
    } catch (const StoreError& error) {
        EXPECT_FALSE(GetParam().opens) << error.what();
        EXPECT_EQ(error.kind(), StoreError::Kind::NotADatabase);
        EXPECT_EQ(std::string(error.what()),
                  "settings store " + file_.string() +
                      ": not a settings database (another program's unfinished write is next to it in "
                      "settings.db-journal)");
        EXPECT_EQ(folder_.contents(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, UnfinishedWriteTest, ::testing::ValuesIn(kUnfinishedWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A disk without room ----------------------------------------------------------------------------

std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SettingsStoreFullDiskTest : public ::testing::Test {
protected:
    // In the copy with the fault library, the store's files are watched; the disk has room until a
    // test takes it away.
    SettingsStoreFullDiskTest() {
        if (faults_.watch) {
            faults_.watch(file_.c_str());
        }
    }
    ~SettingsStoreFullDiskTest() override {
        if (faults_.watch) {
            faults_.spaceLeft(-1);
            faults_.watch("");
        }
    }

    const Faults faults_ = faults();
    StoreTestFolder folder_;
    fs::path file_ = folder_ / "settings.db";
};

TEST_F(SettingsStoreFullDiskTest, RefusedChangesAreReportedOnceAndSavedWithTheNextChangeThatFits) {
    if (!inCopyWithFaults()) {
        return;
    }
    auto store = SettingsStore::openFile(file_, kTestApp);
    store->setInt("cows", 3);
    store->setString("name", "Dusty");
    store->setFloat("volume", 0.8f);
    ASSERT_EQ(store->writeFailure(), "");
    ASSERT_EQ(store->unsavedCount(), 0u);
    ASSERT_TRUE(store->flush());

    ::testing::internal::CaptureStderr();
    faults_.spaceLeft(0);
    store->setInt("cows", 4);
    store->setString("name", "Rusty");
    store->deleteKey("volume");
    store->setString("ranch", "Dry Creek");
    for (int step = 0; step <= 40; ++step) {
        store->setInt("slider", step);  // a slider dragged on a full disk
    }
    const std::string whileFull = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(whileFull), 1u) << whileFull;
    EXPECT_THAT(whileFull, StartsWith("settings store " + file_.string() +
                                      ": could not save setting \"cows\": database or disk is full"));

    // The game goes on with its changes; the file does not have them, and nothing says it does.
    EXPECT_EQ(store->getInt("cows"), 4);
    EXPECT_EQ(store->committedInt("cows"), 3);
    EXPECT_EQ(store->getString("name"), "Rusty");
    EXPECT_EQ(store->committedString("name"), "Dusty");
    EXPECT_FALSE(store->has("volume"));
    EXPECT_EQ(store->committedFloat("volume"), 0.8f);
    EXPECT_EQ(store->committedString("ranch", "none"), "none");
    EXPECT_EQ(store->committedInt("slider", -1), -1);
    EXPECT_EQ(store->unsavedCount(), 5u);
    EXPECT_THAT(store->writeFailure(), StartsWith("settings store " + file_.string() + ": could not save"));
    EXPECT_THAT(store->writeFailure(), HasSubstr("database or disk is full"));
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->unsavedCount(), 5u);

    // Room again: the next change takes every earlier one to the file with it.
    ::testing::internal::CaptureStderr();
    faults_.spaceLeft(-1);
    store->setInt("horses", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "settings store " + file_.string() + ": saving works again, every change is on disk\n");
    EXPECT_EQ(store->writeFailure(), "");
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->committedInt("cows"), 4);
    EXPECT_EQ(store->committedString("ranch"), "Dry Creek");
    EXPECT_EQ(store->committedInt("slider"), 40);

    store.reset();
    auto reopened = SettingsStore::openFile(file_, kTestApp);
    EXPECT_EQ(reopened->getInt("cows"), 4);
    EXPECT_EQ(reopened->getString("name"), "Rusty");
    EXPECT_FALSE(reopened->has("volume"));
    EXPECT_EQ(reopened->getString("ranch"), "Dry Creek");
    EXPECT_EQ(reopened->getInt("slider"), 40);
    EXPECT_EQ(reopened->getInt("horses"), 2);
}

// The game quitting while the disk is still full: the changes it could not save are gone, and
// everything saved before is there, although the close could not merge the log into the file either.
TEST_F(SettingsStoreFullDiskTest, QuittingOnAFullDiskLosesOnlyWhatWasNeverSaved) {
    if (!inCopyWithFaults()) {
        return;
    }
    auto store = SettingsStore::openFile(file_, kTestApp);
    store->setInt("cows", 3);
    store->setString("name", "Dusty");
    ::testing::internal::CaptureStderr();
    faults_.spaceLeft(0);
    store->setInt("cows", 4);
    store->deleteKey("name");
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->unsavedCount(), 2u);
    store.reset();
    ::testing::internal::GetCapturedStderr();

    faults_.spaceLeft(-1);
    auto reopened = SettingsStore::openFile(file_, kTestApp);
    EXPECT_EQ(reopened->getInt("cows"), 3);
    EXPECT_EQ(reopened->getString("name"), "Dusty");
    EXPECT_EQ(reopened->writeFailure(), "");
    EXPECT_EQ(reopened->unsavedCount(), 0u);
}

// Earlier refused changes go to the file in one transaction: all or none, never some. They go on
// their own, so that the change at hand still gets its chance when they do not fit.
TEST_F(SettingsStoreFullDiskTest, RefusedChangesAreRetriedTogetherAndDoNotHoldBackTheNextOne) {
    if (!inCopyWithFaults()) {
        return;
    }
    auto store = SettingsStore::openFile(file_, kTestApp);
    for (const char* key : {"a", "b", "c"}) {
        store->setString(key, "small");
    }
    ::testing::internal::CaptureStderr();
    faults_.spaceLeft(0);
    const std::string big(20000, 'x');  // several overflow pages each
    for (const char* key : {"a", "b", "c"}) {
        store->setString(key, big);
    }
    ASSERT_EQ(store->unsavedCount(), 3u);

    // Room for one of them and a half: one at a time, the first would have gone in.
    faults_.spaceLeft(static_cast<long>(big.size() * 3 / 2));
    store->setInt("d", 1);
    EXPECT_EQ(store->committedInt("d"), 1);
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_EQ(store->committedString(key), "small") << key;
    }
    EXPECT_EQ(store->unsavedCount(), 3u);
    EXPECT_THAT(store->writeFailure(), HasSubstr("could not save 3 changed settings"));

    faults_.spaceLeft(0);
    store.reset();
    ::testing::internal::GetCapturedStderr();
    faults_.spaceLeft(-1);
    auto reopened = SettingsStore::openFile(file_, kTestApp);
    EXPECT_EQ(reopened->getInt("d"), 1);
    for (const char* key : {"a", "b", "c"}) {
        EXPECT_EQ(reopened->getString(key), "small") << key;
    }
}

// ---- A folder it may not write to -------------------------------------------------------------------

struct ReadOnlyCase {
    const char* name;
    const char* store;                      // relative to the test folder
    void (*make)(const fs::path& folder);  // lays the test folder out
    const char* problem;  // the message after "settings store <file>: "; {locked} is the locked folder
};

void storeWithCows(const fs::path& file) {
    fs::create_directories(file.parent_path());
    SettingsStore::openFile(file, kTestApp)->setInt("cows", 3);
}

// Read-only for its owner, the test's user or, as root, the user the opening child becomes.
void lock(const fs::path& path) {
    fs::permissions(path, fs::is_directory(path) ? fs::perms::owner_read | fs::perms::owner_exec
                                                 : fs::perms::owner_read);
}

void lockedFolder(const fs::path& folder) {
    fs::create_directory(folder / "locked");
    lock(folder / "locked");
}

const ReadOnlyCase kReadOnlyCases[] = {
    {"NewStoreInAReadOnlyFolder", "locked/settings.db", lockedFolder,
     "cannot be opened for writing: its folder {locked} is read-only"},
    // SQLite can read the file, but not make its log beside it, and used to blame the file.
    {"StoreInAReadOnlyFolder", "locked/settings.db",
     [](const fs::path& folder) {
         storeWithCows(folder / "locked" / "settings.db");
         lock(folder / "locked");
     },
     "cannot be opened for writing: its folder {locked} is read-only"},
    {"MissingFolderInAReadOnlyOne", "locked/lariat/settings.db", lockedFolder,
     "cannot create folder {locked}/lariat: its folder {locked} is read-only"},
    {"ReadOnlyStore", "open/settings.db",
     [](const fs::path& folder) {
         storeWithCows(folder / "open" / "settings.db");
         lock(folder / "open" / "settings.db");
     },
     "cannot be opened for writing: the file is read-only"},
};

void PrintTo(const ReadOnlyCase& readOnlyCase, std::ostream* out) {
    *out << readOnlyCase.name;
}

// Every file and folder below `folder` with its size, mode and a hash of its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string bytes = entry.is_regular_file() ? StoreTestFolder::read(entry.path()) : "";
        files[fs::relative(entry.path(), folder).string()] =
            std::to_string(static_cast<int>(entry.status().permissions())) + " mode, " + std::to_string(bytes.size()) +
            " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

class ReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase> {
protected:
    ~ReadOnlyTest() override {
        // Writable again, so that the folder can be removed.
        for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
            std::error_code ec;
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }

    StoreTestFolder folder_;
};

constexpr int kCannotDropRoot = 30;

// Opens the store in a child process that is not root, since root may write anywhere the permission
// bits say no: as root, the child hands the test folder to the "nobody" user and becomes it. Returns
// the child's exit code and what it wrote: "opened", or the error's kind and message.
std::pair<int, std::string> openAsAnOrdinaryUser(const fs::path& folder, const fs::path& store) {
    return StoreTestFolder::runInChild([&] {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0) {
            bool handedOver = lchown(folder.c_str(), kNobody, kNobody) == 0;
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                handedOver = handedOver && lchown(entry.path().c_str(), kNobody, kNobody) == 0;
            }
            if (!handedOver || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0 || geteuid() != kNobody) {
                _exit(kCannotDropRoot);
            }
        }
        try {
            SettingsStore::openFile(store, kTestApp);
            return std::string("opened");
        } catch (const StoreError& error) {
            return std::to_string(static_cast<int>(error.kind())) + " " + error.what();
        }
    });
}

TEST_P(ReadOnlyTest, IsRefusedWithAMessageThatNamesWhatToFixAndTouchesNothing) {
    const fs::path store = folder_ / GetParam().store;
    GetParam().make(folder_.path());
    const auto before = snapshot(folder_.path());

    const auto [code, said] = openAsAnOrdinaryUser(folder_.path(), store);
    if (code == kCannotDropRoot) {
        GTEST_SKIP() << "running as root without the right to become another user, and permission bits do "
                        "not stop root from writing";
    }
    ASSERT_EQ(code, 0) << said;
    std::string problem = GetParam().problem;
    for (std::size_t at; (at = problem.find("{locked}")) != std::string::npos;) {
        problem.replace(at, 8, (folder_ / "locked").string());
    }
    EXPECT_EQ(said, std::to_string(static_cast<int>(StoreError::Kind::CannotOpen)) + " settings store " +
                        store.string() + ": " + problem);
    EXPECT_EQ(snapshot(folder_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, ReadOnlyTest, ::testing::ValuesIn(kReadOnlyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
