#include "engine/store/SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/store/StoreError.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Type codes of the `type` column. Never renumber: they are in players' files.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// "Lari": marks the file as ours in the SQLite header, so another program's database that happens
// to have a table of the same shape is still told apart.
constexpr std::int64_t kApplicationId = 0x4C617269;

// Without rowid: the key is the only way in, so one b-tree per write instead of two.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

std::string errorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Turns what SQLite said about the file during open into what it means for the player.
StoreError openFailure(const fs::path& file, int rc, const std::string& detail) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError(StoreError::Kind::InUse, file, "file is in use by another running copy of the game");
    case SQLITE_NOTADB:
        return StoreError(StoreError::Kind::NotADatabase, file, "not a settings database (" + detail + ")");
    case SQLITE_CORRUPT:
        return StoreError(StoreError::Kind::Corrupt, file, "database is corrupt: " + detail);
    default:
        return StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: " + detail);
    }
}

// A statement that must succeed for the open to go on; its rows are not wanted.
void run(sqlite3* db, const fs::path& file, const char* sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        throw openFailure(file, rc, errorText(db));
    }
}

// Every row of a query whose columns are read as text; an error becomes the StoreError it means.
std::vector<std::vector<std::string>> rows(sqlite3* db, const fs::path& file, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); rc != SQLITE_OK) {
        throw openFailure(file, rc, errorText(db));
    }
    std::vector<std::vector<std::string>> result;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto& row = result.emplace_back();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row.emplace_back(text ? text : "");
        }
    }
    std::string detail = errorText(db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        throw openFailure(file, rc, detail);
    }
    return result;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

// Whether the database holds our table and nothing else of anyone's; an empty database is fine and
// gets our table. Throws when the file belongs to something else, so we never add to it.
bool checkIsOurs(sqlite3* db, const fs::path& file) {
    const auto appId = rows(db, file, "PRAGMA application_id");
    const std::int64_t id = appId.empty() ? 0 : std::strtoll(appId[0][0].c_str(), nullptr, 10);
    if (id != 0 && id != kApplicationId) {
        throw StoreError(StoreError::Kind::NotADatabase, file,
                         "not a settings database (it belongs to another program, application id " +
                             std::to_string(id) + ")");
    }

    const auto objects =
        rows(db, file, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    if (objects.empty()) {
        return false;
    }
    if (objects.size() != 1 || objects[0][0] != "table" || objects[0][1] != "settings") {
        std::vector<std::string> names;
        for (const auto& object : objects) {
            names.push_back(object[0] + " " + object[1]);
        }
        throw StoreError(StoreError::Kind::NotADatabase, file,
                         "not a settings database (it holds another program's data: " + joined(names) + ")");
    }

    // table_info rows: cid, name, type, notnull, default, pk.
    const auto columns = rows(db, file, "PRAGMA table_info(settings)");
    std::vector<std::string> names;
    for (const auto& column : columns) {
        names.push_back(column[1]);
    }
    const bool shaped = names == std::vector<std::string>{"key", "type", "value"} && columns[0][5] == "1";
    if (!shaped) {
        throw StoreError(StoreError::Kind::NotADatabase, file,
                         "not a settings database (its settings table has columns " + joined(names) +
                             " instead of key (primary key), type, value)");
    }
    return true;
}

// quick_check reports several lines, the first naming the schema; a player's message wants one line.
std::string oneLine(std::string text) {
    constexpr std::string_view kSchemaLine = "*** in database main ***\n";
    if (text.starts_with(kSchemaLine)) {
        text.erase(0, kSchemaLine.size());
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

fs::path sidecar(const fs::path& file, const char* suffix) {
    fs::path name = file;
    name += suffix;
    return name;
}

bool existsQuietly(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

// Whether a rollback journal lies beside the file that SQLite would play back into it. One that
// restores an empty file is let through: it can only come from a first write cut short (ours too,
// since switching a new file to WAL mode goes through a journal), and playing it back gives the empty
// file we would initialise anyway.
bool journalWouldChangeFile(const fs::path& journal) {
    std::FILE* in = std::fopen(journal.c_str(), "rb");
    if (!in) {
        return false;
    }
    unsigned char header[16] = {};
    const std::size_t got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    if (got == 0 || header[0] == 0) {
        return false;  // SQLite never plays back an empty or zeroed journal
    }
    constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const bool wellFormed = got == sizeof header && std::equal(std::begin(kMagic), std::end(kMagic), header);
    // Bytes 12..15: the size of the file, in pages, that playing the journal back restores.
    const bool restoresEmptyFile =
        wellFormed && header[12] == 0 && header[13] == 0 && header[14] == 0 && header[15] == 0;
    return !restoresEmptyFile;
}

// Text bound for the length of one statement step: never null, since SQLite binds a null pointer as
// NULL rather than as an empty string.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openFile(const fs::path& file) {
    if (file.empty()) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: no file name given");
    }
    std::error_code ec;
    const fs::path target = fs::absolute(file, ec);
    if (ec) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: " + ec.message());
    }
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            throw StoreError(StoreError::Kind::CannotOpen, file,
                             "cannot create folder " + target.parent_path().string() + ": " + ec.message());
        }
    }
    if (fs::is_directory(target, ec)) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: it is a folder");
    }

    // SQLite rolls a leftover rollback journal back into the file on first read, which would change
    // another program's file before we have even looked at it; leave both be.
    const fs::path journal = sidecar(target, "-journal");
    if (journalWouldChangeFile(journal)) {
        throw StoreError(StoreError::Kind::NotADatabase, file,
                         "not a settings database (another program's unfinished write is next to it in " +
                             journal.filename().string() + ")");
    }
    const fs::path wal = sidecar(target, "-wal");
    const bool walWasThere = existsQuietly(wal);

    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(target.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw, &sqlite3_close);
    if (openRc != SQLITE_OK) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: " + errorText(raw));
    }
    if (sqlite3_db_readonly(raw, "main") == 1) {
        throw StoreError(StoreError::Kind::CannotOpen, file,
                         "cannot be opened for writing: the file is read-only");
    }

    // Until the file has passed every check nothing may change it, and that includes the close:
    // closing normally folds a log left by another program into the file.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        // Exclusive locking keeps the lock from the first transaction until close, so a second copy of
        // the game fails at once instead of waiting (the busy timeout stays 0). It also keeps the log
        // index in our memory, so no -shm file appears next to the player's file.
        run(raw, file, "PRAGMA locking_mode=EXCLUSIVE");
        // Takes the lock and reads the header; an empty write transaction writes nothing.
        run(raw, file, "BEGIN EXCLUSIVE; COMMIT;");

        const auto check = rows(raw, file, "PRAGMA quick_check(3)");
        if (check.size() != 1 || check[0][0] != "ok") {
            std::vector<std::string> problems;
            for (const auto& row : check) {
                problems.push_back(oneLine(row[0]));
            }
            throw StoreError(StoreError::Kind::Corrupt, file, "database is corrupt: " + joined(problems));
        }
        const bool hasTable = checkIsOurs(raw, file);

        // The file is ours (or new): from here on we may write.
        const auto mode = rows(raw, file, "PRAGMA journal_mode=WAL");
        if (mode.empty() || mode[0][0] != "wal") {
            throw StoreError(StoreError::Kind::CannotOpen, file,
                             "cannot be opened: write-ahead logging unavailable");
        }
        // NORMAL in WAL mode: a commit is written to the log before the setter returns, so a killed game
        // loses nothing; only a power cut can drop the last few commits, and never half of one.
        run(raw, file, "PRAGMA synchronous=NORMAL");
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        if (!hasTable) {
            const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                                       ";PRAGMA application_id=" + std::to_string(kApplicationId) + ";COMMIT;";
            run(raw, file, create.c_str());
        }
    } catch (const StoreError&) {
        // Reading a WAL-mode database makes an empty log beside it. While we hold the exclusive lock
        // nobody else can have made it, so it goes before the close; a log that was already there is
        // left exactly as it was.
        int lock = SQLITE_LOCK_NONE;
        sqlite3_file_control(raw, "main", SQLITE_FCNTL_LOCKSTATE, &lock);
        if (lock == SQLITE_LOCK_EXCLUSIVE && !walWasThere && fs::file_size(wal, ec) == 0 && !ec) {
            fs::remove(wal, ec);
        }
        throw;
    }

    std::unique_ptr<SettingsStore> store(new SettingsStore(file, db.release()));
    store->prepareAndLoad();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw, &sqlite3_close);
    if (rc != SQLITE_OK) {
        throw StoreError(StoreError::Kind::CannotOpen, "(in memory)", "cannot be opened: " + errorText(raw));
    }
    // The same table as on disk, so tests go through the very statements the game uses.
    run(raw, "(in memory)", kCreateTable);
    std::unique_ptr<SettingsStore> store(new SettingsStore({}, db.release()));
    store->prepareAndLoad();
    return store;
}

fs::path SettingsStore::defaultPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored, as for every other XDG variable.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "lariat" / "settings.db";
    }
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    // With no home at all the path stays relative: the settings then live beside the working folder.
    return home / ".local" / "share" / "lariat" / "settings.db";
}

SettingsStore::SettingsStore(fs::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SettingsStore::~SettingsStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    // The last close checkpoints the log into the file and removes it, leaving a single file behind.
    sqlite3_close(db_);
}

void SettingsStore::prepareAndLoad() {
    const fs::path& name = path_.empty() ? fs::path("(in memory)") : path_;
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        if (const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            rc != SQLITE_OK) {
            throw openFailure(name, rc, errorText(db_));
        }
    };
    prepare("INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            &upsert_);
    prepare("DELETE FROM settings WHERE key = ?1", &erase_);

    sqlite3_stmt* select = nullptr;
    prepare("SELECT key, type, value FROM settings", &select);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = static_cast<const char*>(sqlite3_column_blob(select, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const int type = sqlite3_column_int(select, 1);
        const int storage = sqlite3_column_type(select, 2);
        const sqlite3_int64 number = sqlite3_column_int64(select, 2);
        // A row that does not match its type code (edited by hand, say) reads as absent; the next set of
        // that key overwrites it.
        if (type == kTypeInt && storage == SQLITE_INTEGER && number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            values_.insert_or_assign(std::move(key), Value(static_cast<int>(number)));
        } else if (type == kTypeFloat && storage == SQLITE_INTEGER && number >= 0 &&
                   number <= std::numeric_limits<std::uint32_t>::max()) {
            values_.insert_or_assign(std::move(key),
                                     Value(std::bit_cast<float>(static_cast<std::uint32_t>(number))));
        } else if (type == kTypeString && storage == SQLITE_TEXT) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(select, 2));
            values_.insert_or_assign(
                std::move(key),
                Value(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 2)))));
        }
    }
    const std::string detail = errorText(db_);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        throw openFailure(name, rc, detail);
    }
}

bool SettingsStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    const auto it = values_.find(key);
    const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const auto it = values_.find(key);
    const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = values_.find(key);
    const std::string* value = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, int value) {
    save(key, Value(value));
}

void SettingsStore::setFloat(std::string_view key, float value) {
    save(key, Value(value));
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    save(key, Value(std::string(value)));
}

void SettingsStore::deleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    // Always reaches the file: a row whose earlier delete failed, or that did not load, goes too.
    bindText(erase_, 1, key);
    const int rc = sqlite3_step(erase_);
    if (rc != SQLITE_DONE) {
        reportFailure("delete", key);
    }
    sqlite3_reset(erase_);
    sqlite3_clear_bindings(erase_);
}

void SettingsStore::save(std::string_view key, const Value& value) {
    // Memory first: the game keeps the player's choice for this session even if the disk says no.
    const Value& kept = values_.insert_or_assign(std::string(key), value).first->second;

    bindText(upsert_, 1, key);
    if (const int* number = std::get_if<int>(&kept)) {
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int64(upsert_, 3, *number);
    } else if (const float* real = std::get_if<float>(&kept)) {
        // The bit pattern, not a REAL: SQLite would store a NaN as NULL, and this is exact by construction.
        sqlite3_bind_int(upsert_, 2, kTypeFloat);
        sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(*real));
    } else {
        sqlite3_bind_int(upsert_, 2, kTypeString);
        bindText(upsert_, 3, std::get<std::string>(kept));
    }
    // One autocommit statement: one transaction, committed when step returns.
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        reportFailure("save", key);
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

void SettingsStore::reportFailure(std::string_view action, std::string_view key) const {
    std::string line = "settings store " + (path_.empty() ? std::string("(in memory)") : path_.string()) +
                       ": could not " + std::string(action) + " setting \"" + std::string(key) +
                       "\", the change lasts only until the game quits: " + sqlite3_errmsg(db_) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace engine
