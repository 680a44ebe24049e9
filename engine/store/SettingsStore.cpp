#include "engine/store/SettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/store/StoreError.h"
#include "engine/time/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Type codes of the `type` column. Never renumber: they are in players' files.
constexpr int kTypeInt = 1;
// A float as its 32-bit pattern in an INTEGER, as earlier versions wrote every float. Still read; the
// open rewrites such rows as kTypeFloat, all but a NaN, which only the pattern can hold.
constexpr int kTypeFloatBits = 2;
constexpr int kTypeString = 3;
// A float as a number, so that sqlite3 shows it and a hand edit of it is read: written as a REAL,
// which holds every float exactly; read from a REAL or an INTEGER as the nearest float. A code of its
// own rather than code 2 again: an INTEGER under code 2 is a bit pattern, under this one a number.
constexpr int kTypeFloat = 4;

// Without rowid: the key is the only way in, so one b-tree per write instead of two.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The file being opened and whose it is: every message of the opening names them.
struct Opening {
    fs::path file;           // as the caller named it
    const AppIdentity& app;  // whose store it is
};

// The program as messages call it.
std::string_view programName(std::string_view displayName) {
    return displayName.empty() ? std::string_view("this program") : displayName;
}

std::string errorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Turns what SQLite said about the file during open into what it means for the player.
StoreError openFailure(const Opening& opening, int rc, const std::string& detail) {
    const fs::path& file = opening.file;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError(StoreError::Kind::InUse, file,
                          "file is in use by another running copy of " +
                              std::string(programName(opening.app.displayName)));
    case SQLITE_NOTADB:
        return StoreError(StoreError::Kind::NotADatabase, file, "not a settings database (" + detail + ")");
    case SQLITE_CORRUPT:
        return StoreError(StoreError::Kind::Corrupt, file, "database is corrupt: " + detail);
    default:
        return StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: " + detail);
    }
}

// A statement that must succeed for the open to go on; its rows are not wanted.
void run(sqlite3* db, const Opening& opening, const char* sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        throw openFailure(opening, rc, errorText(db));
    }
}

// Every row of a query whose columns are read as text; an error becomes the StoreError it means.
std::vector<std::vector<std::string>> rows(sqlite3* db, const Opening& opening, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); rc != SQLITE_OK) {
        throw openFailure(opening, rc, errorText(db));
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
        throw openFailure(opening, rc, detail);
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
bool checkIsOurs(sqlite3* db, const Opening& opening) {
    const fs::path& file = opening.file;
    const auto appId = rows(db, opening, "PRAGMA application_id");
    const std::int64_t id = appId.empty() ? 0 : std::strtoll(appId[0][0].c_str(), nullptr, 10);
    if (id != 0 && id != opening.app.applicationId) {
        throw StoreError(StoreError::Kind::NotADatabase, file,
                         "not a settings database (it belongs to another program, application id " +
                             std::to_string(id) + ")");
    }

    const auto objects =
        rows(db, opening, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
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
    const auto columns = rows(db, opening, "PRAGMA table_info(settings)");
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

// How a store is named in messages: its file, or what stands for it when it has none.
fs::path shownName(const fs::path& file) {
    return file.empty() ? fs::path("(in memory)") : file;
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

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

std::string readAtMost(const fs::path& file, std::size_t limit) {
    std::string bytes;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        bytes.resize(limit);
        bytes.resize(std::fread(bytes.data(), 1, limit, in));
        std::fclose(in);
    }
    return bytes;
}

// Whether a database's first page is one that holds nothing: no table, index or anything else, and no
// application id but ours. That is what our very first write makes (and other programs' too, but then

// Whether a database's first page is one that holds nothing: no table, index or anything else, and no
// application id but ours. That is what our very first write makes (and other programs' too, but then
// there is nothing of theirs to lose).
bool isEmptyFirstPage(std::string_view page, std::uint32_t pageSize, std::int64_t ourId) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
    constexpr std::string_view kHeader("SQLite format 3\0", 16);
    if (page.size() != pageSize || !page.starts_with(kHeader)) {
        return false;
    }
    const std::uint32_t declaredSize = bytes[16] << 8 | bytes[17];
    const std::int64_t appId = static_cast<std::int32_t>(bigEndian32(bytes + 68));
    // Byte 100 starts the schema's b-tree page: a leaf table page (13) with no cells is an empty schema.
    const std::uint32_t schemaEntries = bytes[103] << 8 | bytes[104];
    return (declaredSize == 1 ? 65536 : declaredSize) == pageSize && (appId == 0 || appId == ourId) &&
           bytes[100] == 13 && schemaEntries == 0;
}

// Whether a rollback journal lying beside the file is safe to let SQLite play back on first read. Only
// a first start of ours cut short (killed, crashed, power lost) is: it journals twice, once while the
// first page of a new file is written (the journal restores an empty file) and once while that single
// page switches to the write-ahead log (it restores the one page, which holds nothing yet). Anything
// else might be another program's unfinished write, and playing it back would change their file.
bool journalIsOurUnfinishedStart(const fs::path& journal, const fs::path& file, std::int64_t ourId) {
    // The largest journal of a one-page file: a header sector, then one page record.
    constexpr std::size_t kLargestPage = 65536;
    constexpr std::size_t kLimit = 2 * kLargestPage + 8;
    const std::string bytes = readAtMost(journal, kLimit + 1);
    if (bytes.empty() || bytes[0] == 0) {
        return true;  // SQLite never plays back an empty or zeroed journal
    }
    // Header: magic (8 bytes), page records in the first segment, checksum nonce, file size in pages
    // before the write, sector size, page size; the first record starts one sector in.
    constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() > kLimit || bytes.size() < 28 || !std::equal(std::begin(kMagic), std::end(kMagic), header)) {
        return false;
    }
    const std::uint32_t records = bigEndian32(header + 8);
    const std::uint32_t nonce = bigEndian32(header + 12);
    const std::uint32_t pagesBefore = bigEndian32(header + 16);
    const std::uint32_t sectorSize = bigEndian32(header + 20);
    const std::uint32_t pageSize = bigEndian32(header + 24);
    const auto powerOfTwo = [](std::uint32_t n, std::uint32_t low, std::uint32_t high) {
        return n >= low && n <= high && std::has_single_bit(n);
    };
    if (!powerOfTwo(pageSize, 512, kLargestPage) || !powerOfTwo(sectorSize, 32, kLargestPage)) {
        return false;
    }
    // Our first start never wrote more than the first page; a longer file is somebody else's work.
    std::error_code ec;
    const std::uintmax_t fileSize = fs::file_size(file, ec);
    if (ec || fileSize > pageSize || pagesBefore > 1) {
        return false;
    }
    if (pagesBefore == 0) {
        return true;  // playing it back empties the file
    }

    // The one page the file goes back to is the journal's copy of it. Records are page number, page,
    // checksum; SQLite stops at the first whose checksum is wrong. (The file itself is not read here:
    // closing a handle on it would drop the locks of a store this process may already hold on it.)
    const std::size_t recordSize = pageSize + 8;
    const std::size_t stored = (bytes.size() - std::min<std::size_t>(bytes.size(), sectorSize)) / recordSize;
    const std::size_t count = records == 0xffffffff ? stored : std::min<std::size_t>(records, stored);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* record = header + sectorSize + i * recordSize;
        std::uint32_t sum = nonce;
        for (int at = static_cast<int>(pageSize) - 200; at > 0; at -= 200) {
            sum += record[4 + at];
        }
        if (sum != bigEndian32(record + 4 + pageSize)) {
            return false;
        }
        if (bigEndian32(record) == 1) {
            return isEmptyFirstPage(std::string_view(bytes).substr(sectorSize + i * recordSize + 4, pageSize), pageSize, ourId);
        }
    }
    return false;
}

// Whether the system said no for want of permission to write, as opposed to a missing disk or the like.
bool refusesWrites(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
           ec == std::errc::operation_not_permitted;
}

// Text bound for the length of one statement step: never null, since SQLite binds a null pointer as
// NULL rather than as an empty string.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

}  // namespace

// ---- opening a file, step by step -----------------------------------------------------------------

namespace {

// The folder checks: a name, a folder that exists or can be made, and room to write in it. Returns
// the file's absolute path.
fs::path checkFolder(const Opening& opening) {
    const fs::path& file = opening.file;
    if (file.empty()) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: no file name given");
    }
    std::error_code ec;
    const fs::path target = fs::absolute(file, ec);
    if (ec) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: " + ec.message());
    }
    const fs::path folder = target.parent_path();
    fs::create_directories(folder, ec);
    if (ec) {
        fs::path existing = folder;
        while (existing.has_relative_path() && !existsQuietly(existing)) {
            existing = existing.parent_path();
        }
        throw StoreError(StoreError::Kind::CannotOpen, file,
                         "cannot create folder " + folder.string() + ": " +
                             (refusesWrites(ec) ? "its folder " + existing.string() + " is read-only" : ec.message()));
    }
    if (fs::is_directory(target, ec)) {
        throw StoreError(StoreError::Kind::CannotOpen, file, "cannot be opened: it is a folder");
    }
    // SQLite makes its journal and its log beside the file and removes them again, so it needs to write
    // to the folder; left to itself it fails later and blames the file. (access() also answers for
    // root, who may write anywhere except on a read-only file system.)
    if (access(folder.c_str(), W_OK | X_OK) != 0 && refusesWrites(std::error_code(errno, std::generic_category()))) {
        throw StoreError(StoreError::Kind::CannotOpen, file,
                         "cannot be opened for writing: its folder " + folder.string() + " is read-only");
    }
    return target;
}

// The journal check. SQLite rolls a leftover rollback journal back into the file on first read, which
// would change another program's file before we have even looked at it; leave both be.
void checkJournal(const Opening& opening, const fs::path& target) {
    const fs::path journal = sidecar(target, "-journal");
    if (!journalIsOurUnfinishedStart(journal, target, opening.app.applicationId)) {
        throw StoreError(StoreError::Kind::NotADatabase, opening.file,
                         "not a settings database (another program's unfinished write is next to it in " +
                             journal.filename().string() + ")");
    }
}

// A connection to the file, which must let us write.
Connection connect(const Opening& opening, const fs::path& target) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw, &sqlite3_close);
    if (rc != SQLITE_OK) {
        throw StoreError(StoreError::Kind::CannotOpen, opening.file, "cannot be opened: " + errorText(raw));
    }
    if (sqlite3_db_readonly(raw, "main") == 1) {
        throw StoreError(StoreError::Kind::CannotOpen, opening.file,
                         "cannot be opened for writing: the file is read-only");
    }
    return db;
}

// The lock and the header.
void lockAndReadHeader(sqlite3* db, const Opening& opening) {
    // Exclusive locking keeps the lock from the first transaction until close, so a second copy of
    // the program fails at once instead of waiting (the busy timeout stays 0). It also keeps the log
    // index in our memory, so no -shm file appears next to the player's file.
    run(db, opening, "PRAGMA locking_mode=EXCLUSIVE");
    // Takes the lock and reads the header. An empty write transaction writes nothing, except on a
    // new file, whose empty first page it writes through a journal.
    run(db, opening, "BEGIN EXCLUSIVE; COMMIT;");
}

// The integrity check, before anything is written: the switch to WAL mode rewrites the header.
void checkIntegrity(sqlite3* db, const Opening& opening) {
    const auto check = rows(db, opening, "PRAGMA quick_check(3)");
    if (check.size() != 1 || check[0][0] != "ok") {
        std::vector<std::string> problems;
        for (const auto& row : check) {
            problems.push_back(oneLine(row[0]));
        }
        throw StoreError(StoreError::Kind::Corrupt, opening.file, "database is corrupt: " + joined(problems));
    }
}

// The WAL switch, once the file is known to be ours (or new).
void switchToWal(sqlite3* db, const Opening& opening) {
    const auto mode = rows(db, opening, "PRAGMA journal_mode=WAL");
    if (mode.empty() || mode[0][0] != "wal") {
        throw StoreError(StoreError::Kind::CannotOpen, opening.file,
                         "cannot be opened: write-ahead logging unavailable");
    }
    // NORMAL in WAL mode: a commit is written to the log before the setter returns, so a killed
    // program loses nothing; only a power cut can drop the last few commits, and never half of one.
    run(db, opening, "PRAGMA synchronous=NORMAL");
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

// Our table in a new file, marked with the application id.
void createTable(sqlite3* db, const Opening& opening) {
    const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateTable +
                               ";PRAGMA application_id=" + std::to_string(opening.app.applicationId) + ";COMMIT;";
    run(db, opening, create.c_str());
}

// After a refusal: reading a WAL-mode database makes an empty log beside it. While we hold the
// exclusive lock nobody else can have made it, so it goes before the close; a log that was already
// there is left exactly as it was.
void removeOurEmptyLog(sqlite3* db, const fs::path& wal, bool walWasThere) {
    int lock = SQLITE_LOCK_NONE;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_LOCKSTATE, &lock);
    std::error_code ec;
    if (lock == SQLITE_LOCK_EXCLUSIVE && !walWasThere && fs::file_size(wal, ec) == 0 && !ec) {
        fs::remove(wal, ec);
    }
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::openFile(const fs::path& file, const AppIdentity& app) {
    const Opening opening{file, app};
    const fs::path target = checkFolder(opening);
    checkJournal(opening, target);
    const fs::path wal = sidecar(target, "-wal");
    const bool walWasThere = existsQuietly(wal);
    Connection db = connect(opening, target);

    // Until the file has passed every check nothing may change it, and that includes the close:
    // closing normally folds a log left by another program into the file.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    try {
        lockAndReadHeader(db.get(), opening);
        checkIntegrity(db.get(), opening);
        const bool hasTable = checkIsOurs(db.get(), opening);
        // The file is ours (or new): from here on we may write.
        switchToWal(db.get(), opening);
        if (!hasTable) {
            createTable(db.get(), opening);
        }
    } catch (const StoreError&) {
        removeOurEmptyLog(db.get(), wal, walWasThere);
        throw;
    }

    std::unique_ptr<SettingsStore> store(new SettingsStore(file, db.release(), app.displayName));
    store->prepareAndLoad();
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
    static constexpr AppIdentity kNobody{"", 0, ""};
    const Opening opening{shownName({}), kNobody};
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw, &sqlite3_close);
    if (rc != SQLITE_OK) {
        throw StoreError(StoreError::Kind::CannotOpen, opening.file, "cannot be opened: " + errorText(raw));
    }
    // The same table as on disk, so tests go through the very statements the program uses.
    run(raw, opening, kCreateTable);
    std::unique_ptr<SettingsStore> store(new SettingsStore({}, db.release(), kNobody.displayName));
    store->prepareAndLoad();
    return store;
}

fs::path SettingsStore::defaultPath(const AppIdentity& app) {
    const fs::path name = fs::path(app.dataFolder) / "settings.db";
    // A relative XDG_DATA_HOME is invalid and must be ignored, as for every other XDG variable.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / name;
    }
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    // With no home at all the path stays relative: the settings then live beside the working folder.
    return home / ".local" / "share" / name;
}

SettingsStore::SettingsStore(fs::path path, sqlite3* db, std::string_view program)
    : path_(std::move(path)), program_(programName(program)), db_(db) {}

SettingsStore::~SettingsStore() {
    flush();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    // The last close checkpoints the log into the file and removes it, leaving a single file behind.
    sqlite3_close(db_);
}

// ---- reading the rows ------------------------------------------------------------------------------

namespace {

using Stored = std::variant<int, float, std::string>;

// The float nearest to a number a row holds; none beyond the float range, where the conversion is
// undefined. A number within rounding of the largest float is that float: sqlite3 shows it rounded
// up to 15 digits, and that figure typed back must read.
std::optional<float> nearestFloat(double number) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Half the step between the two largest floats: below it a number rounds to the largest one.
    const double roundsToLargest = kLargest + std::ldexp(1.0, 103);
    if (std::isnan(number)) {
        return std::nullopt;
    }
    if (std::isinf(number) || std::fabs(number) <= kLargest) {
        return static_cast<float>(number);
    }
    if (std::fabs(number) < roundsToLargest) {
        return number > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    }
    return std::nullopt;
}

const char* storageName(int storage) {
    switch (storage) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "NULL";
    }
}

// What a row holds under its type code, or nothing when it does not match it (a hand edit, say, or
// another tool's write), with `problem` saying why. Columns: key, type, value.
std::optional<Stored> rowValue(sqlite3_stmt* row, std::string& problem) {
    const sqlite3_int64 type = sqlite3_column_int64(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    const sqlite3_int64 integer = sqlite3_column_int64(row, 2);
    switch (type) {
    case kTypeInt:
        if (storage == SQLITE_INTEGER && integer >= std::numeric_limits<std::int32_t>::min() &&
            integer <= std::numeric_limits<std::int32_t>::max()) {
            return Stored(static_cast<int>(integer));
        }
        problem = storage == SQLITE_INTEGER ? "it is an int but holds an integer beyond 32 bits"
                                            : std::string("it is an int but holds ") + storageName(storage);
        return std::nullopt;
    case kTypeFloatBits:
        // Earlier versions only ever wrote the pattern; a real number here is a hand edit and means itself.
        if (storage == SQLITE_INTEGER && integer >= 0 && integer <= std::numeric_limits<std::uint32_t>::max()) {
            return Stored(std::bit_cast<float>(static_cast<std::uint32_t>(integer)));
        }
        [[fallthrough]];
    case kTypeFloat:
        if (storage == SQLITE_INTEGER && type == kTypeFloat) {
            return Stored(static_cast<float>(integer));
        }
        if (storage == SQLITE_FLOAT) {
            if (const std::optional<float> number = nearestFloat(sqlite3_column_double(row, 2))) {
                return Stored(*number);
            }
            problem = "it is a float but holds a number beyond the float range";
            return std::nullopt;
        }
        problem = storage == SQLITE_INTEGER ? "it is a float but holds an integer beyond a 32-bit pattern"
                                            : std::string("it is a float but holds ") + storageName(storage);
        return std::nullopt;
    case kTypeString:
        if (storage == SQLITE_TEXT) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 2));
            return Stored(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2))));
        }
        problem = std::string("it is a string but holds ") + storageName(storage);
        return std::nullopt;
    default:
        problem = "its type code " + std::to_string(type) + " is unknown";
        return std::nullopt;
    }
}

}  // namespace

void SettingsStore::prepareAndLoad() {
    const AppIdentity us{"", 0, program_};
    const Opening opening{shownName(path_), us};
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        if (const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            rc != SQLITE_OK) {
            throw openFailure(opening, rc, errorText(db_));
        }
    };
    prepare("INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
            &upsert_);
    prepare("DELETE FROM settings WHERE key = ?1", &erase_);

    sqlite3_stmt* select = nullptr;
    prepare("SELECT key, type, value FROM settings", &select);
    std::vector<std::string> patterns;  // floats an earlier version stored as bit patterns
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = static_cast<const char*>(sqlite3_column_blob(select, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        std::string problem;
        std::optional<Stored> value = rowValue(select, problem);
        if (!value) {
            // Reads as absent, and the next set of the key overwrites the row; whoever edited it hears why.
            Log::error("settings store " + opening.file.string() + ": setting \"" + key + "\" reads as absent: " +
                       problem + "; the next change of it replaces the row");
            continue;
        }
        if (sqlite3_column_int64(select, 1) == kTypeFloatBits && !std::isnan(std::get<float>(*value))) {
            patterns.push_back(key);
        }
        values_.insert_or_assign(std::move(key), std::move(*value));
    }
    const std::string detail = errorText(db_);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        throw openFailure(opening, rc, detail);
    }
    saved_ = values_;
    rewriteAsNumbers(patterns);
}

// Rewritten as numbers, an earlier version's floats read plainly in sqlite3, and a hand edit of any of
// them is taken as the number it says. One transaction, and only for readability: if the disk refuses
// it, the patterns stay and read as they always did.
void SettingsStore::rewriteAsNumbers(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        return;
    }
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < keys.size() && rc == SQLITE_OK; ++i) {
        rc = writeRow(keys[i]);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

namespace {

template <typename T, typename Values>
T valueOr(const Values& values, std::string_view key, T fallback) {
    const auto it = values.find(key);
    const T* value = it == values.end() ? nullptr : std::get_if<T>(&it->second);
    return value ? *value : fallback;
}

// Whether two maps hold the same for a key: both nothing, or the same type and bits (a NaN equals
// itself here, as it does in the file).
template <typename Values>
bool sameEntry(const Values& a, const Values& b, std::string_view key) {
    const auto left = a.find(key);
    const auto right = b.find(key);
    if (left == a.end() || right == b.end()) {
        return (left == a.end()) == (right == b.end());
    }
    const float* leftFloat = std::get_if<float>(&left->second);
    const float* rightFloat = std::get_if<float>(&right->second);
    if (leftFloat && rightFloat) {
        return std::bit_cast<std::uint32_t>(*leftFloat) == std::bit_cast<std::uint32_t>(*rightFloat);
    }
    return left->second == right->second;
}

// SQLite's reason, with the system's own words when the disk itself said no.
std::string writeErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errmsg(db);
    const int primary = rc & 0xff;
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && sqlite3_system_errno(db) != 0) {
        text += std::string(" (") + std::strerror(sqlite3_system_errno(db)) + ")";
    }
    return text;
}

}  // namespace

bool SettingsStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    return valueOr(values_, key, fallback);
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    return valueOr(values_, key, fallback);
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    return valueOr(values_, key, std::string(fallback));
}

int SettingsStore::committedInt(std::string_view key, int fallback) const {
    return valueOr(saved_, key, fallback);
}

float SettingsStore::committedFloat(std::string_view key, float fallback) const {
    return valueOr(saved_, key, fallback);
}

std::string SettingsStore::committedString(std::string_view key, std::string_view fallback) const {
    return valueOr(saved_, key, std::string(fallback));
}

std::size_t SettingsStore::unsavedCount() const {
    return static_cast<std::size_t>(std::count_if(unsaved_.begin(), unsaved_.end(), [&](const std::string& key) {
        return !sameEntry(values_, saved_, key);
    }));
}

void SettingsStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    change(key);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        refuseNotANumber(key);
        return;
    }
    values_.insert_or_assign(std::string(key), Value(value));
    change(key);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    change(key);
}

void SettingsStore::deleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    // Always reaches the file: a row whose earlier delete failed, or that did not load, goes too.
    change(key);
}

bool SettingsStore::flush() {
    if (!unsaved_.empty()) {
        write(std::vector<std::string>(unsaved_.begin(), unsaved_.end()));
        noteOutcome();
    }
    return unsaved_.empty();
}

// Memory has already changed: the program keeps the player's choice for this session even if the disk
// says no. The file gets what earlier changes it refused before this one, so a disk that has room
// again catches up at once; they go in one transaction of their own, so that one that can never fit
// (a value too large for the space left) does not hold this change back.
void SettingsStore::change(std::string_view key) {
    std::vector<std::string> earlier;
    for (const auto& unsaved : unsaved_) {
        if (unsaved != key) {
            earlier.push_back(unsaved);
        }
    }
    unsaved_.emplace(key);
    if (!earlier.empty()) {
        write(earlier);
    }
    write({std::string(key)});
    noteOutcome();
}

bool SettingsStore::write(const std::vector<std::string>& keys) {
    // A single row is one autocommit statement: one transaction, committed when step returns.
    const bool together = keys.size() > 1;
    int rc = together ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (std::size_t i = 0; i < keys.size() && rc == SQLITE_OK; ++i) {
        rc = writeRow(keys[i]);
    }
    if (together && rc == SQLITE_OK) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        const std::string what = !together && !values_.contains(keys[0]) ? "delete setting \"" + keys[0] + "\""
                                 : together ? "save " + std::to_string(keys.size()) + " changed settings"
                                            : "save setting \"" + keys[0] + "\"";
        writeFailure_ = "settings store " + shownName(path_).string() + ": could not " + what + ": " + writeErrorText(db_, rc);
        // A failed write may have ended the transaction already; what is left of it must not linger.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    }
    for (const auto& key : keys) {
        if (const auto it = values_.find(key); it != values_.end()) {
            saved_.insert_or_assign(key, it->second);
        } else if (const auto old = saved_.find(key); old != saved_.end()) {
            saved_.erase(old);
        }
        unsaved_.erase(key);
    }
    if (afterCommit_) afterCommit_();
    return true;
}

int SettingsStore::writeRow(const std::string& key) {
    const auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? erase_ : upsert_;
    bindText(stmt, 1, key);
    if (it != values_.end()) {
        if (const int* number = std::get_if<int>(&it->second)) {
            sqlite3_bind_int(stmt, 2, kTypeInt);
            sqlite3_bind_int64(stmt, 3, *number);
        } else if (const float* real = std::get_if<float>(&it->second); real && !std::isnan(*real)) {
            // A double holds every float exactly, infinities and -0 included, so this reads back bit for bit.
            sqlite3_bind_int(stmt, 2, kTypeFloat);
            sqlite3_bind_double(stmt, 3, static_cast<double>(*real));
        } else if (real) {
            // Only a NaN an earlier version wrote gets here (setFloat refuses any other): SQLite would
            // make a NULL of it, so it keeps its pattern.
            sqlite3_bind_int(stmt, 2, kTypeFloatBits);
            sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*real));
        } else {
            sqlite3_bind_int(stmt, 2, kTypeString);
            bindText(stmt, 3, std::get<std::string>(it->second));
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// stderr hears once that saving fails and once that it works again, not once a change: a slider
// dragged on a full disk would otherwise flood it.
void SettingsStore::noteOutcome() {
    if (unsaved_.empty()) {
        if (reportedFailing_) {
            Log::error("settings store " + shownName(path_).string() + ": saving works again, every change is on disk");
        }
        reportedFailing_ = false;
        writeFailure_.clear();
    } else if (!reportedFailing_) {
        Log::error(writeFailure_ + "; " + program_ + " keeps every change and saves it as soon as the disk takes it again");
        reportedFailing_ = true;
    }
}

// A NaN is a fault of the caller, never a setting: no row can hold it as a number, and kept in memory
// it would spread into every sum made with it, to be saved as soon as it turned into one. So the key
// keeps what it held, in memory and in the file alike, and stderr names it once, however often it comes.
void SettingsStore::refuseNotANumber(std::string_view key) {
    if (refusedNaN_.emplace(key).second) {
        Log::error("settings store " + shownName(path_).string() + ": setting \"" + std::string(key) +
                   "\" was not changed: a float setting cannot be NaN (not a number); it keeps what it held");
    }
}

}  // namespace engine
