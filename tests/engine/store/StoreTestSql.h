#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

// Runs SQL on a database through SQLite directly, the way another program (or a person at the
// sqlite3 shell) would; `leaveLogUnmerged` closes without folding a write-ahead log into the file.
inline void runSql(const std::filesystem::path& file, const std::string& sql, bool leaveLogUnmerged = false) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    if (leaveLogUnmerged) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        throw std::runtime_error("test setup SQL failed: " + message);
    }
}
