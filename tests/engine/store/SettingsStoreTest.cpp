/*
 * Exercises a settings store through its public calls: what each kind of write leaves behind, what
 * the getters answer when a key is absent or holds another type, and what remains once the store
 * is closed or its process is killed. A table pairing writes with expected reads drives the first
 * two tests through one shared checking function. The persistence tests write through one store,
 * let it go out of scope, then open the same file again and read. Stored values are compared using
 * fallbacks that differ from them, so a missing key cannot pass for a stored one.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/store/SettingsStore.h"
#include "StoreTestApp.h"
#include "StoreTestFolder.h"

namespace {

using engine::SettingsStore;

// One way to leave a key, and what each getter must then say about it (nullopt: the fallback).
struct KeyState {
    // Serves as the key, or as half of one, as well as in trace messages, so two rows must not
    // share a name.
    const char* name;
    void (*write)(SettingsStore&, const std::string& key);
    // At most one of the three optionals is set in a row, and none after a delete, because a key
    // holds one type at a time.
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

const KeyState kStates[] = {
    {"int", [](SettingsStore& s, const std::string& k) { s.setInt(k, -7); }, -7, {}, {}},
    {"float", [](SettingsStore& s, const std::string& k) { s.setFloat(k, 2.5f); }, {}, 2.5f, {}},
    {"string", [](SettingsStore& s, const std::string& k) { s.setString(k, "north paddock"); }, {}, {},
     "north paddock"},
    {"deleted", [](SettingsStore& s, const std::string& k) { s.deleteKey(k); }, {}, {}, {}},
};

// Reads the key through every getter, with the default fallback and with a distinctive one.
void expectReads(const SettingsStore& store, const std::string& key, const KeyState& state) {
    SCOPED_TRACE("key \"" + key + "\" left as " + state.name);
    // Asks whether an optional is set, not what it holds, so a row storing 0 or an empty string
    // would still count as present.
    EXPECT_EQ(store.has(key), state.asInt || state.asFloat || state.asString);
    EXPECT_EQ(store.getInt(key), state.asInt.value_or(0));
    // For an absent key, a getter that ignored its fallback and returned 0 would pass the line
    // above; 1234 exposes it.
    EXPECT_EQ(store.getInt(key, 1234), state.asInt.value_or(1234));
    EXPECT_EQ(store.getFloat(key), state.asFloat.value_or(0.0f));
    EXPECT_EQ(store.getFloat(key, 9.75f), state.asFloat.value_or(9.75f));
    EXPECT_EQ(store.getString(key), state.asString.value_or(""));
    EXPECT_EQ(store.getString(key, "fallback"), state.asString.value_or("fallback"));
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Each call makes a separate store on the same file under the same identity, so a later call
    // reads what an earlier one saved.
    std::unique_ptr<SettingsStore> open() { return SettingsStore::openFile(file_, kTestApp); }

    StoreTestFolder folder_;
    // Must stay declared after folder_: members are initialised in declaration order, and this
    // path is built from the folder's.
    std::filesystem::path file_ = folder_ / "settings.db";
};

TEST_F(SettingsStoreTest, EachTypeReadsBackOnlyThroughItsOwnGetter) {
    auto store = SettingsStore::openInMemory();
    EXPECT_TRUE(store->path().empty());
    // Writes every key before reading one back, so a write that disturbs another key shows up in
    // the second loop.
    for (const auto& state : kStates) {
        state.write(*store, state.name);
    }
    for (const auto& state : kStates) {
        expectReads(*store, state.name, state);
    }
    // Keys are case-sensitive.
    store->setInt("Volume", 1);
    store->setInt("volume", 2);
    EXPECT_EQ(store->getInt("Volume"), 1);
    EXPECT_EQ(store->getInt("volume"), 2);
    EXPECT_FALSE(store->has("VOLUME"));
}

// Every pair of writes to one key: the last one decides value and type, in memory and after reopening.
// This covers changing type, deleting each type, deleting an absent key and setting after a delete.
TEST_F(SettingsStoreTest, LastWriteDecidesValueAndTypeAcrossReopen) {
    {
        auto store = open();
        EXPECT_EQ(store->path(), file_);
        for (const auto& first : kStates) {
            for (const auto& second : kStates) {
                // Four states give 16 pairs, each with its own key. For "int then float" the key
                // gets -7, then 2.5f: getFloat must return 2.5f while getInt and getString fall
                // back.
                const std::string key = std::string(first.name) + " then " + second.name;
                first.write(*store, key);
                second.write(*store, key);
                expectReads(*store, key, second);
            }
        }
    }
    // The first store was destroyed at the end of the block above, so these reads depend on what
    // reached the file.
    auto reopened = open();
    for (const auto& first : kStates) {
        for (const auto& second : kStates) {
            expectReads(*reopened, std::string(first.name) + " then " + second.name, second);
        }
    }
}

std::string floatKey(std::size_t index) {
    return "float " + std::to_string(index);
}

TEST_F(SettingsStoreTest, FloatsComeBackBitForBit) {
    const std::vector<float> floats = {
        0.1f,
        1.0f / 3.0f,
        -0.0f,
        16777216.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };  // a NaN is refused: SettingsStoreFormatTest
    {
        auto store = open();
        for (std::size_t i = 0; i < floats.size(); ++i) {
            store->setFloat(floatKey(i), floats[i]);
        }
    }
    auto reopened = open();
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // Compares bits because == calls -0.0f and 0.0f equal, which would hide a lost sign. The
        // fallback 7.0f is not in the list, so a missing key fails too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(reopened->getFloat(floatKey(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << "float #" << i;
    }
}

TEST_F(SettingsStoreTest, IntsStringsAndKeysComeBackExactly) {
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, int>> ints = {
        {"min", std::numeric_limits<int>::min()},
        {"max", std::numeric_limits<int>::max()},
        {"zero", 0},
        {"minus", -1},
    };
    // The s suffix keeps what follows a nul: "before\0after"s is 12 characters long, while the
    // plain literal would become the 6 of "before".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"nul inside", "before\0after"s},
        {"utf-8", "caf\xc3\xa9 \xf0\x9f\x90\x84"},
        {"lines", "one\ntwo\r\n"},
        {"long", std::string(300'000, 'x')},
        {"key\0with nul"s, "nul key"},
        {"cl\xc3\xa9", "unicode key"},
    };
    {
        auto store = open();
        for (const auto& [key, value] : ints) {
            store->setInt(key, value);
        }
        for (const auto& [key, value] : strings) {
            store->setString(key, value);
        }
        // A default string_view points nowhere; it still means the empty string.
        store->setString("default view", std::string_view());
        store->setInt(std::string_view(), 5);
    }
    auto reopened = open();
    for (const auto& [key, value] : ints) {
        // 42 is not among the stored values, so the "zero" entry proves that a stored 0 differs
        // from no entry.
        EXPECT_EQ(reopened->getInt(key, 42), value) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_TRUE(reopened->has(key)) << key;
        EXPECT_EQ(reopened->getString(key, "fallback"), value) << key;
    }
    // Only "key\0with nul" was written; finding "key" would mean the name had been shortened on
    // its way in or out.
    EXPECT_FALSE(reopened->has("key")) << "a key must not be cut at a nul";
    EXPECT_TRUE(reopened->has("default view"));
    EXPECT_EQ(reopened->getString("default view", "fallback"), "");
    // The entry was written under a default string_view and is looked up here by an empty literal:
    // both must name the same key.
    EXPECT_EQ(reopened->getInt(""), 5);
}

// Missing folders are made; an existing empty file is a new store, not an error.
TEST_F(SettingsStoreTest, StartsANewStoreInAMissingOrEmptyFile) {
    const std::filesystem::path nested = folder_ / "deep" / "er" / "settings.db";
    StoreTestFolder::write(file_, "");
    for (const auto& file : {nested, file_}) {
        SCOPED_TRACE(file.string());
        // The temporary store is destroyed at the end of this statement, so the next line opens
        // the file after it has been closed.
        SettingsStore::openFile(file, kTestApp)->setString("ranch", "Dry Creek");
        EXPECT_EQ(SettingsStore::openFile(file, kTestApp)->getString("ranch"), "Dry Creek");
    }
}

TEST_F(SettingsStoreTest, ClosingLeavesTheDatabaseFileAlone) {
    {
        auto store = open();
        store->setInt("horses", 3);
    }
    std::set<std::string> names;
    for (const auto& [name, bytes] : folder_.contents()) {
        names.insert(name);
    }
    // Comparing the exact set of names makes a leftover journal or log beside the database fail
    // the test.
    EXPECT_EQ(names, std::set<std::string>{"settings.db"});
}

// The game can be killed at any moment: what a setter committed is there on the next start.
TEST_F(SettingsStoreTest, CommittedWritesSurviveTheGameBeingKilled) {
    // This store is closed before the fork, so the child inherits no open one. The old value 1
    // also lets the final check tell the child's 40 from a lost write.
    open()->setInt("hay bales", 1);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = open();
        store->setInt("hay bales", 40);
        store->setString("last field", "south");
        store->deleteKey("never there");
        // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save
        // anything.
        raise(SIGKILL);
        // Keeps the child from running on into the rest of the test program should raise return.
        std::_Exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died by the signal; reaching _Exit(1) would be a normal exit and would
    // prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = open();
    EXPECT_EQ(store->getInt("hay bales"), 40);
    EXPECT_EQ(store->getString("last field"), "south");
}

}  // namespace

namespace {

// What the after-commit call saw of the file, each time it ran.
struct CommitSeen {
    // -1 here and "-" in name stand for a key the file does not hold.
    int cows;
    std::string name;
    bool hasVolume;
};

}  // namespace

TEST_F(SettingsStoreTest, AfterCommitRunsOnceForEachWriteWithTheFileAlreadyHoldingIt) {
    auto store = open();
    std::vector<CommitSeen> seen;
    // Holds seen and store by reference and reads through the committed getters while the setter
    // that triggered it is still running.
    store->setAfterCommit([&] {
        seen.push_back({store->committedInt("cows", -1), store->committedString("name", "-"),
                        store->committedFloat("volume", -1.0f) != -1.0f});
    });
    // Each expectation is the whole state after that step, not just the change: "cows" stays 3
    // until the last step sets 4.
    const struct {
        void (*change)(SettingsStore&);
        CommitSeen expected;
    } steps[] = {
        {[](SettingsStore& s) { s.setInt("cows", 3); }, {3, "-", false}},
        {[](SettingsStore& s) { s.setString("name", "Dusty"); }, {3, "Dusty", false}},
        {[](SettingsStore& s) { s.setFloat("volume", 0.5f); }, {3, "Dusty", true}},
        {[](SettingsStore& s) { s.deleteKey("volume"); }, {3, "Dusty", false}},
        {[](SettingsStore& s) { s.setInt("cows", 4); }, {4, "Dusty", false}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].change(*store);
        // Stops the test if the call did not run, since back() on an empty vector is undefined; a
        // second call for one write fails here as well.
        ASSERT_EQ(seen.size(), i + 1);
        EXPECT_EQ(seen.back().cows, steps[i].expected.cows);
        EXPECT_EQ(seen.back().name, steps[i].expected.name);
        EXPECT_EQ(seen.back().hasVolume, steps[i].expected.hasVolume);
    }
    // Nothing to write is no commit; a refused NaN writes nothing either.
    EXPECT_TRUE(store->flush());
    ::testing::internal::CaptureStderr();
    // Stderr is captured around this call so that a message about the refusal stays out of the
    // test output.
    store->setFloat("volume", std::numeric_limits<float>::quiet_NaN());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen.size(), std::size(steps));
    // With the call removed, the write of 5 must leave the count at the five entries from the
    // steps.
    store->setAfterCommit(nullptr);
    store->setInt("cows", 5);
    EXPECT_EQ(seen.size(), std::size(steps));
}
