#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace assets_test {

// A throwaway assets folder of the test's own, removed again when it goes.
class ScratchFolder {
public:
    // A new empty folder in the temporary folder, named from `prefix`, the process and a count.
    explicit ScratchFolder(const std::string& prefix) {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }  // the folder

    // Writes an asset file byte for byte (folders made as needed).
    void write(const std::string& assetPath, const std::string& text) const {
        const auto file = path_ / assetPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

}  // namespace assets_test
