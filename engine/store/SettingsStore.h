#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/store/AppIdentity.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's settings: a flat map of case-sensitive keys to an int, a float or a string, kept in
// one SQLite file. Reads come from memory; every change is committed to the file before the setter
// returns, or, when the disk refuses it, kept and tried again with every later change until it is.
// One store owns its file for as long as it lives. Use it from one thread. What it has to say to the
// player (a save the disk refused, a setting not kept, a row it cannot read) goes to Log::error.
class SettingsStore {
public:
    // Opens or creates `app`'s store in `file`, creating missing folders; throws StoreError.
    static std::unique_ptr<SettingsStore> openFile(const std::filesystem::path& file, const AppIdentity& app);
    // A store that lives in memory only, for tests; nothing touches disk.
    static std::unique_ptr<SettingsStore> openInMemory();
    // $XDG_DATA_HOME/<app.dataFolder>/settings.db, else ~/.local/share/<app.dataFolder>/settings.db.
    static std::filesystem::path defaultPath(const AppIdentity& app);

    ~SettingsStore();  // tries unsaved changes once more, closes the file and gives it up
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool has(std::string_view key) const;  // whether the key holds a value of any type
    // The key's value, or `fallback` when it is absent or holds another type.
    int getInt(std::string_view key, int fallback = 0) const;
    // The key's value, exactly as written, or `fallback` when it is absent or holds another type.
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    // The key's value, or `fallback` when it is absent or holds another type.
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    // Each change takes effect in memory at once and never throws. Unsaved changes are written first,
    // together in one transaction, then this one; what the disk refuses stays unsaved (see below).
    void setInt(std::string_view key, int value);                   // stores a 32-bit int
    // Stores a float, bit for bit; a NaN is refused (the key keeps what it held, stderr names it once).
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);   // stores a string, byte for byte
    void deleteKey(std::string_view key);                           // removes the key, if present

    // Empty while every change is on disk; else why the latest save failed, a sentence naming the file.
    const std::string& writeFailure() const { return writeFailure_; }
    std::size_t unsavedCount() const;  // how many keys hold something other than the file has for them
    bool flush();                      // writes unsaved changes now; true when everything is on disk
    // The key's value as the file holds it (the fallback when absent there or of another type).
    int committedInt(std::string_view key, int fallback = 0) const;
    float committedFloat(std::string_view key, float fallback = 0.0f) const;  // as committedInt
    std::string committedString(std::string_view key, std::string_view fallback = "") const;  // likewise

    const std::filesystem::path& path() const { return path_; }  // the file; empty when in memory
    // Called after every write the file took, once it holds it: where files live in memory until
    // copied out (a browser's storage), the copy follows each save. Null: none.
    void setAfterCommit(std::function<void()> afterCommit) { afterCommit_ = std::move(afterCommit); }

private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    SettingsStore(std::filesystem::path path, sqlite3* db, std::string_view program);
    void prepareAndLoad();
    void rewriteAsNumbers(const std::vector<std::string>& keys);
    void change(std::string_view key);
    bool write(const std::vector<std::string>& keys);
    int writeRow(const std::string& key);
    void noteOutcome();
    void refuseNotANumber(std::string_view key);

    std::filesystem::path path_;
    std::string program_;                             // the program's name in messages
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    Values values_;                                   // what the program sees
    Values saved_;                                    // what the file holds, as far as it loaded
    std::set<std::string, std::less<>> unsaved_;      // keys changed since their last successful write
    std::string writeFailure_;
    bool reportedFailing_ = false;                    // stderr has been told that saving fails
    std::set<std::string, std::less<>> refusedNaN_;   // keys stderr has been told a NaN was refused for
    std::function<void()> afterCommit_;
};

}  // namespace engine
