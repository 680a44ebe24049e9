#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's settings: a flat map of case-sensitive keys to an int, a float or a string, kept in
// one SQLite file. Reads come from memory; every change is committed to the file before the setter
// returns. One store owns its file for as long as it lives. Use it from one thread.
class SettingsStore {
public:
    // Opens or creates the store in `file`, creating missing folders; throws StoreError.
    static std::unique_ptr<SettingsStore> openFile(const std::filesystem::path& file);
    // A store that lives in memory only, for tests; nothing touches disk.
    static std::unique_ptr<SettingsStore> openInMemory();
    // $XDG_DATA_HOME/lariat/settings.db, else ~/.local/share/lariat/settings.db.
    static std::filesystem::path defaultPath();

    ~SettingsStore();  // closes the file and gives it up to the next opener
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool has(std::string_view key) const;  // whether the key holds a value of any type
    // The key's value, or `fallback` when it is absent or holds another type.
    int getInt(std::string_view key, int fallback = 0) const;
    // The key's value, exactly as written, or `fallback` when it is absent or holds another type.
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    // The key's value, or `fallback` when it is absent or holds another type.
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    // Each setter replaces the key's value and type; a failed save is reported on stderr and the
    // value is still kept for this session.
    void setInt(std::string_view key, int value);                   // stores a 32-bit int
    void setFloat(std::string_view key, float value);               // stores a float, bit for bit
    void setString(std::string_view key, std::string_view value);   // stores a string, byte for byte
    void deleteKey(std::string_view key);                           // removes the key, if present

    const std::filesystem::path& path() const { return path_; }  // the file; empty when in memory

private:
    using Value = std::variant<int, float, std::string>;

    SettingsStore(std::filesystem::path path, sqlite3* db);
    void prepareAndLoad();
    void save(std::string_view key, const Value& value);
    void reportFailure(std::string_view action, std::string_view key) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
