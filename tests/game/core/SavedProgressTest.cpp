/*
 * Tests saved progress, a static front over a settings store that reads and writes by typed keys.
 * Most cases attach an in-memory store, act through the front and then look at the raw store
 * underneath, so both the key names and the value types on record are pinned. The rest cover
 * running with no store attached and reopening a store file. Whoever attaches a store has to
 * detach it before the store is destroyed, because the front holds a plain pointer.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameIdentity.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"

namespace {

using game::SavedProgress;
using game::SaveKeys;

// Attaches a fresh store for each test. TearDown() runs before the members are destroyed, so the
// front has let go of the store by the time it closes.
class SavedProgressTest : public ::testing::Test {
protected:
    void SetUp() override { SavedProgress::attach(store.get()); }
    void TearDown() override { SavedProgress::detach(); }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
};

// A key as it must sit in the store: its name, and its value with the one type it is written with.
struct Stored {
    // A view, so it must point at text that outlives the entry; the entries here use string
    // literals.
    std::string_view name;
    // The alternative held picks which getter expectStored() reads with.
    std::variant<int, float, std::string> value;
};

// Reads `name` from the raw store with the expected type, so a key written with another type fails.
void expectStored(const engine::SettingsStore& store, const Stored& s) {
    SCOPED_TRACE(std::string(s.name));
    // A fatal failure here leaves this helper but not the calling test, which goes on to its next
    // key.
    ASSERT_TRUE(store.has(s.name));
    if (const int* i = std::get_if<int>(&s.value)) {
        // The fallback differs from the expected values in use, so a key that is missing or of
        // another type cannot pass by returning it.
        EXPECT_EQ(store.getInt(s.name, -12345), *i);
    } else if (const float* f = std::get_if<float>(&s.value)) {
        EXPECT_EQ(store.getFloat(s.name, -12345.0f), *f);
    } else {
        EXPECT_EQ(store.getString(s.name, "<other type>"), std::get<std::string>(s.value));
    }
}

// Reads come first and the raw store is checked after them, so a read that stored its default
// would be caught.
TEST_F(SavedProgressTest, AnEmptyStoreReadsEveryDefaultAndReadingWritesNothing) {
    EXPECT_EQ(SavedProgress::get(SaveKeys::Score), 0.0f);
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 0);
    EXPECT_EQ(SavedProgress::get(SaveKeys::gameLevel), 2);
    EXPECT_EQ(SavedProgress::get(SaveKeys::upgrade), 1.0f);
    EXPECT_EQ(SavedProgress::get(SaveKeys::jump), "1");
    EXPECT_EQ(SavedProgress::get(SaveKeys::Sound), 1);
    EXPECT_EQ(SavedProgress::get(SaveKeys::currentLevelRank), 600);
    EXPECT_FALSE(SavedProgress::has(SaveKeys::tut_koyun));
    EXPECT_FALSE(SavedProgress::has(SaveKeys::buyZone("pen_cow")));
    for (std::string_view name : {"Score", "Level", "gameLevel", "upgrade", "jump", "Sound", "currentLevelRank"}) {
        EXPECT_FALSE(store->has(name)) << name;
    }
}

// Covers both kinds of key: those with a default of their own, and those for which the caller must
// pass a value.
TEST_F(SavedProgressTest, EnsureDefaultWritesTheDocumentedDefaultsWithTheirTypes) {
    SavedProgress::ensureDefault(SaveKeys::Level);
    SavedProgress::ensureDefault(SaveKeys::LoopCount);
    SavedProgress::ensureDefault(SaveKeys::upgrade);
    SavedProgress::ensureDefault(SaveKeys::jump);
    SavedProgress::ensureDefault(SaveKeys::Sound);
    SavedProgress::ensureDefault(SaveKeys::Vibration);
    SavedProgress::ensureDefault(SaveKeys::currentLevelRank);
    SavedProgress::ensureDefault(SaveKeys::PrizeSpriteOrder);
    SavedProgress::ensureDefault(SaveKeys::PrizeSpritePercentage);
    const std::vector<Stored> expected = {
        {"Level", 0},     {"LoopCount", 0},        {"upgrade", 1.0f},        {"jump", std::string("1")},
        {"Sound", 1},     {"Vibration", 1},        {"currentLevelRank", 600}, {"PrizeSpriteOrder", 0},
        {"PrizeSpritePercentage", 0.0f},
    };
    for (const Stored& s : expected) expectStored(*store, s);

    // The balance is only ever read as 0 while absent; the scene-valued keys wait for their scene value.
    SavedProgress::ensureDefault(SaveKeys::Score);
    // This key reads as 2 while absent, but that value is not written unless the caller passes
    // one.
    SavedProgress::ensureDefault(SaveKeys::gameLevel);
    SavedProgress::ensureDefault(SaveKeys::capacity);
    EXPECT_FALSE(store->has("Score"));
    EXPECT_FALSE(store->has("gameLevel"));
    EXPECT_FALSE(store->has("capacity"));
    // With a value passed, the call stores it and returns what is now in effect.
    EXPECT_EQ(SavedProgress::ensureDefault(SaveKeys::capacity, 3), 3);
    EXPECT_EQ(SavedProgress::ensureDefault(SaveKeys::gameLevel, 2), 2);
    expectStored(*store, {"capacity", 3});
    expectStored(*store, {"gameLevel", 2});
}

// The stored value wins over both a key's own default and one passed in: capacity holds 7, so
// asking with 3 returns 7.
TEST_F(SavedProgressTest, EnsureDefaultKeepsWhatIsStored) {
    SavedProgress::set(SaveKeys::Level, 4);
    SavedProgress::set(SaveKeys::capacity, 7);
    SavedProgress::set(SaveKeys::jump, "3");
    SavedProgress::set(SaveKeys::upgrade, 1.2f);
    EXPECT_EQ(SavedProgress::ensureDefault(SaveKeys::Level), 4);
    EXPECT_EQ(SavedProgress::ensureDefault(SaveKeys::capacity, 3), 7);
    EXPECT_EQ(SavedProgress::ensureDefault(SaveKeys::jump), "3");
    EXPECT_EQ(SavedProgress::ensureDefault(SaveKeys::upgrade), 1.2f);
    expectStored(*store, {"upgrade", 1.2f});
}

// Marking a flag writes the int 1, but has() looks at presence alone, so even a stored 0 counts as
// set.
TEST_F(SavedProgressTest, FlagsArePresenceOnly) {
    SavedProgress::mark(SaveKeys::cashbox_tut);
    expectStored(*store, {"cashbox_tut", 1});
    // Whatever value sits under a flag, being there is what counts.
    store->setInt("upgradealan", 0);
    EXPECT_TRUE(SavedProgress::has(SaveKeys::upgradealan));
    // A buy zone's flag is its own scene-set name.
    SavedProgress::mark(SaveKeys::buyZone("horseZone"));
    // The name is put together at run time, which shows that zone keys match by their text.
    EXPECT_TRUE(SavedProgress::has(SaveKeys::buyZone(std::string("horse") + "Zone")));
    expectStored(*store, {"horseZone", 1});
}

// Two flags are set and one is deleted, so a deletion that cleared too much would show on the
// other.
TEST_F(SavedProgressTest, DeletingTheCaveRunFlagClearsItAndNothingElse) {
    SavedProgress::mark(SaveKeys::magarayakosuyor);
    SavedProgress::mark(SaveKeys::daltonbirakildi);
    ASSERT_TRUE(SavedProgress::has(SaveKeys::magarayakosuyor));
    SavedProgress::deleteKey(SaveKeys::magarayakosuyor);
    EXPECT_FALSE(SavedProgress::has(SaveKeys::magarayakosuyor));
    EXPECT_FALSE(store->has("magarayakosuyor"));
    EXPECT_TRUE(SavedProgress::has(SaveKeys::daltonbirakildi));
    SavedProgress::deleteKey(SaveKeys::magarayakosuyor);  // already gone: nothing happens
    EXPECT_FALSE(SavedProgress::has(SaveKeys::magarayakosuyor));
}

TEST_F(SavedProgressTest, WithoutAStoreAFreshStandInKeepsTheRunGoing) {
    SavedProgress::detach();
    SavedProgress::set(SaveKeys::Level, 5);
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 5);
    SavedProgress::attach(store.get());
    EXPECT_FALSE(store->has("Level"));
    SavedProgress::attach(nullptr);
    EXPECT_EQ(SavedProgress::get(SaveKeys::Level), 0);
}

// Plays a restart by closing one store and opening a second on the same file.
TEST(SavedProgressOnDisk, ABoughtZoneStaysBoughtAfterARestart) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "lariat-saved-progress-test" / "settings.db";
    // Clears what an interrupted earlier run may have left, so the values read below can come from
    // this run alone.
    std::filesystem::remove_all(file.parent_path());
    {
        auto first = engine::SettingsStore::openFile(file, app::kGameIdentity);
        SavedProgress::attach(first.get());
        SavedProgress::mark(SaveKeys::buyZone("cowPen"));
        SavedProgress::set(SaveKeys::Score, 42.5f);
        // Has to come before the closing brace, which destroys the store the front points at.
        SavedProgress::detach();
    }
    auto second = engine::SettingsStore::openFile(file, app::kGameIdentity);
    SavedProgress::attach(second.get());
    EXPECT_TRUE(SavedProgress::has(SaveKeys::buyZone("cowPen")));
    // 42.5 is exact in binary, so plain equality holds after the trip through the file.
    EXPECT_EQ(SavedProgress::get(SaveKeys::Score), 42.5f);
    SavedProgress::detach();
    // Closes the file before its folder is removed, since some platforms refuse to delete an open
    // file.
    second.reset();
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
