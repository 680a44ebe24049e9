#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// Why the settings store could not be opened; what() is the whole message, ready to show or log.
class StoreError : public std::runtime_error {
public:
    // What went wrong, so the program can tell the player what to do about it.
    enum class Kind {
        NotADatabase,  // the file holds something else: not SQLite, or another program's database
        Corrupt,       // our database, damaged
        InUse,         // another running copy of the program holds the file
        CannotOpen,    // the file or its folder cannot be created, read or written
    };

    // Message "settings store <file>: <problem>".
    StoreError(Kind kind, std::filesystem::path file, const std::string& problem)
        : std::runtime_error("settings store " + file.string() + ": " + problem),
          kind_(kind),
          file_(std::move(file)) {}

    Kind kind() const { return kind_; }                           // the kind of failure
    const std::filesystem::path& file() const { return file_; }   // the file that was being opened

private:
    Kind kind_;
    std::filesystem::path file_;
};

}  // namespace engine
