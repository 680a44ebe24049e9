// The settings table as a person sees it in sqlite3: floats are numbers there, a hand edit of one is
// read at the next open, files written by earlier versions (floats as bit patterns) read exactly as
// before, and a NaN never reaches the file.
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreTestApp.h"
#include "StoreTestFolder.h"
#include "StoreTestSql.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/RunSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using ::testing::HasSubstr;

// One row as sqlite3 shows it: the type code, SQLite's storage class of the value, and its text.
struct RawRow {
    int type = 0;
    std::string storage;
    std::string text;
    double number = 0.0;  // the value as a double
};

std::optional<RawRow> rawRow(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, typeof(value), value FROM settings WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<RawRow> row;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        row = RawRow{sqlite3_column_int(stmt, 0), reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                     text ? text : "", sqlite3_column_double(stmt, 2)};
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return row;
}

std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// A file as earlier versions left it after a clean close: WAL mode, the application id, and every
// float as type 2 with its 32-bit pattern in an INTEGER.
void writeEarlierVersionsFile(const fs::path& file) {
    auto pattern = [](float value) { return std::to_string(bits(value)); };
    runSql(file, "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA application_id=" + std::to_string(kTestApp.applicationId) + ";"
                 "INSERT INTO settings VALUES"
                 "('Score', 2, " + pattern(10.0f) + "),"
                 "('upgrade', 2, " + pattern(1.15f) + "),"
                 "('PrizeSpritePercentage', 2, " + pattern(0.1f) + "),"
                 "('minus zero', 2, " + pattern(-0.0f) + "),"
                 "('tiny', 2, " + pattern(std::numeric_limits<float>::denorm_min()) + "),"
                 "('too far', 2, " + pattern(-std::numeric_limits<float>::infinity()) + "),"
                 "('not a number', 2, " + std::to_string(0x7fc00001u) + "),"
                 "('Level', 1, 3),"
                 "('jump', 3, '2');");
}

class SettingsStoreFormatTest : public ::testing::Test {
protected:
    ~SettingsStoreFormatTest() override { engine::RunSettings::logEnabled = logWas_; }
    std::unique_ptr<SettingsStore> open() { return SettingsStore::openFile(file_, kTestApp); }
    // The store's lines are errors for the player: they are written with the runtime's log switched
    // off, as the game runs.
    void switchTheLogOff() { engine::RunSettings::logEnabled = false; }

    bool logWas_ = engine::RunSettings::logEnabled;

    StoreTestFolder folder_;
    fs::path file_ = folder_ / "settings.db";
};

TEST_F(SettingsStoreFormatTest, AFloatIsANumberInTheFile) {
    {
        auto store = open();
        store->setFloat("Score", 10.0f);
        store->setFloat("upgrade", 1.15f);
        store->setInt("Level", 3);
        store->setString("sheep", "Dolly");
    }
    const auto score = rawRow(file_, "Score");
    ASSERT_TRUE(score);
    EXPECT_EQ(score->type, 4);
    EXPECT_EQ(score->storage, "real");
    EXPECT_EQ(score->text, "10.0") << "what sqlite3 shows for a balance of 10";
    // The file holds the float's own value, not a decimal near it; what sqlite3 shows is near enough
    // to be that float again when typed back.
    const auto upgrade = rawRow(file_, "upgrade");
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(upgrade->storage, "real");
    EXPECT_EQ(upgrade->number, static_cast<double>(1.15f));
    EXPECT_EQ(static_cast<float>(std::stod(upgrade->text)), 1.15f) << upgrade->text;
    EXPECT_EQ(rawRow(file_, "Level")->storage, "integer");
    EXPECT_EQ(rawRow(file_, "sheep")->text, "Dolly");
    EXPECT_EQ(bits(open()->getFloat("upgrade")), bits(1.15f));
}

TEST_F(SettingsStoreFormatTest, AnEarlierVersionsFileReadsTheSameAndItsFloatsBecomeNumbers) {
    writeEarlierVersionsFile(file_);
    auto expectEarlierValues = [](const SettingsStore& store) {
        EXPECT_EQ(bits(store.getFloat("Score", 7.0f)), bits(10.0f));
        EXPECT_EQ(bits(store.getFloat("upgrade", 7.0f)), bits(1.15f));
        EXPECT_EQ(bits(store.getFloat("PrizeSpritePercentage", 7.0f)), bits(0.1f));
        EXPECT_EQ(bits(store.getFloat("minus zero", 7.0f)), bits(-0.0f));
        EXPECT_EQ(bits(store.getFloat("tiny", 7.0f)), bits(std::numeric_limits<float>::denorm_min()));
        EXPECT_EQ(bits(store.getFloat("too far", 7.0f)), bits(-std::numeric_limits<float>::infinity()));
        EXPECT_EQ(bits(store.getFloat("not a number", 7.0f)), 0x7fc00001u) << "a NaN the file holds reads as it always did";
        EXPECT_EQ(store.getInt("Level"), 3);
        EXPECT_EQ(store.getString("jump"), "2");
        EXPECT_EQ(store.unsavedCount(), 0u);
    };
    {
        ::testing::internal::CaptureStderr();
        auto store = open();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "every row of an earlier version is readable";
        expectEarlierValues(*store);
    }
    // The first open rewrote the patterns as numbers; a NaN has no number and keeps its pattern.
    for (const char* key : {"Score", "upgrade", "PrizeSpritePercentage", "minus zero", "tiny", "too far"}) {
        const auto row = rawRow(file_, key);
        ASSERT_TRUE(row) << key;
        EXPECT_EQ(row->type, 4) << key;
        EXPECT_EQ(row->storage, "real") << key;
    }
    EXPECT_EQ(rawRow(file_, "Score")->text, "10.0");
    const auto nan = rawRow(file_, "not a number");
    EXPECT_EQ(nan->type, 2);
    EXPECT_EQ(nan->storage, "integer");
    expectEarlierValues(*open());
}

// A hand edit in the sqlite3 shell, and what the next open reads; nullopt: the row reads as absent,
// and stderr says why, naming the file and the key.
struct HandEdit {
    const char* name;
    const char* sql;  // run on a file whose "Score" is the float 10 and "Level" the int 3
    const char* key;
    std::optional<float> asFloat;
    const char* problem;  // part of the stderr line when the row reads as absent
};

const HandEdit kHandEdits[] = {
    {"WholeNumber", "UPDATE settings SET value = 250 WHERE key = 'Score'", "Score", 250.0f, nullptr},
    {"RealNumber", "UPDATE settings SET value = 12.5 WHERE key = 'Score'", "Score", 12.5f, nullptr},
    {"DecimalNearAFloat", "UPDATE settings SET value = 0.1 WHERE key = 'Score'", "Score", 0.1f, nullptr},
    {"NegativeWholeNumber", "UPDATE settings SET value = -3 WHERE key = 'Score'", "Score", -3.0f, nullptr},
    // What sqlite3 shows for the largest float is a little above it; typed back, it is that float.
    {"LargestFloatAsShown", "UPDATE settings SET value = 3.40282346638529e+38 WHERE key = 'Score'", "Score",
     std::numeric_limits<float>::max(), nullptr},
    {"NewRowAsANumber", "INSERT INTO settings VALUES('PrizeSpritePercentage', 4, 75)", "PrizeSpritePercentage",
     75.0f, nullptr},
    {"EarlierVersionsRowMadeReal", "INSERT INTO settings VALUES('upgrade', 2, 1.25)", "upgrade", 1.25f, nullptr},
    {"BeyondTheFloatRange", "UPDATE settings SET value = 1e39 WHERE key = 'Score'", "Score", std::nullopt,
     "it is a float but holds a number beyond the float range"},
    {"NumberAsText", "UPDATE settings SET value = '250' WHERE key = 'Score'", "Score", std::nullopt,
     "it is a float but holds text"},
    {"Null", "UPDATE settings SET value = NULL WHERE key = 'Score'", "Score", std::nullopt,
     "it is a float but holds NULL"},
    {"RealInAnIntRow", "UPDATE settings SET value = 3.5 WHERE key = 'Level'", "Level", std::nullopt,
     "it is an int but holds a real number"},
    {"UnknownTypeCode", "UPDATE settings SET type = 9 WHERE key = 'Score'", "Score", std::nullopt,
     "its type code 9 is unknown"},
};

void PrintTo(const HandEdit& edit, std::ostream* out) {
    *out << edit.name;
}

class HandEditTest : public SettingsStoreFormatTest, public ::testing::WithParamInterface<HandEdit> {};

TEST_P(HandEditTest, IsReadAtTheNextOpen) {
    const HandEdit& edit = GetParam();
    {
        auto store = open();
        store->setFloat("Score", 10.0f);
        store->setInt("Level", 3);
    }
    runSql(file_, edit.sql);
    switchTheLogOff();
    ::testing::internal::CaptureStderr();
    auto store = open();
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (edit.asFloat) {
        EXPECT_EQ(said, "");
        EXPECT_TRUE(store->has(edit.key));
        EXPECT_EQ(bits(store->getFloat(edit.key, 7.0f)), bits(*edit.asFloat)) << store->getFloat(edit.key, 7.0f);
        EXPECT_EQ(store->committedFloat(edit.key, 7.0f), *edit.asFloat);
    } else {
        EXPECT_FALSE(store->has(edit.key));
        EXPECT_EQ(said, "settings store " + file_.string() + ": setting \"" + edit.key + "\" reads as absent: " +
                            edit.problem + "; the next change of it replaces the row\n");
        // The row is only replaced by a change of the key; until then it stays as the person left it.
        store.reset();
        EXPECT_TRUE(rawRow(file_, edit.key));
    }
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, HandEditTest, ::testing::ValuesIn(kHandEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// A NaN is a fault of the caller: the key keeps what it held (in memory and in the file), nothing is
// left unsaved, and stderr names the key once however often it comes.
TEST_F(SettingsStoreFormatTest, ANaNIsRefusedAndTheKeyKeepsWhatItHeld) {
    const float quiet = std::numeric_limits<float>::quiet_NaN();
    const float negative = std::bit_cast<float>(0xffc00000u);
    const float payload = std::bit_cast<float>(0x7fc00001u);
    {
        auto store = open();
        store->setFloat("Score", 10.0f);
        store->setInt("Level", 3);
        switchTheLogOff();
        ::testing::internal::CaptureStderr();
        for (int frame = 0; frame < 30; ++frame) {
            store->setFloat("Score", frame % 2 ? quiet : negative);
        }
        store->setFloat("Level", payload);
        store->setFloat("never set", quiet);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string file = "settings store " + file_.string() + ": setting ";
        const std::string why = "\" was not changed: a float setting cannot be NaN (not a number); it keeps what it held\n";
        EXPECT_EQ(said, file + "\"Score" + why + file + "\"Level" + why + file + "\"never set" + why);

        EXPECT_EQ(store->getFloat("Score"), 10.0f);
        EXPECT_EQ(store->getInt("Level"), 3) << "a refused float does not change the key's type either";
        EXPECT_FALSE(store->has("never set"));
        EXPECT_EQ(store->unsavedCount(), 0u);
        EXPECT_EQ(store->writeFailure(), "");
        EXPECT_TRUE(store->flush());
        // A number after the NaN is taken as usual.
        store->setFloat("Score", 11.0f);
        EXPECT_EQ(store->getFloat("Score"), 11.0f);
    }
    EXPECT_EQ(rawRow(file_, "Score")->text, "11.0");
    EXPECT_FALSE(rawRow(file_, "never set"));
    auto reopened = open();
    EXPECT_EQ(reopened->getFloat("Score"), 11.0f);
    EXPECT_EQ(reopened->getInt("Level"), 3);
    EXPECT_FALSE(reopened->has("never set"));
}

}  // namespace
