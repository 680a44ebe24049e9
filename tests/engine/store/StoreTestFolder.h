#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// A fresh folder under the system temp folder for one test, removed with everything in it afterwards.
class StoreTestFolder {
public:
    StoreTestFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "lariat-store-test-XXXXXX").string();
        if (!mkdtemp(name.data())) {
            throw std::runtime_error("cannot make a temp folder");
        }
        path_ = name;
    }
    ~StoreTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }                              // the folder
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }   // a file in it

    // Every file in the folder, name to size and a hash of its bytes: equal snapshots mean nothing was
    // added, removed, renamed, truncated or rewritten (and a difference prints in a line or two).
    // The files are read by a child process: closing a handle on the database here would silently drop
    // the lock a store in this process holds on it, since POSIX locks go with any close by the process.
    std::map<std::string, std::string> contents() const {
        const auto [code, listing] = runInChild([&] {
            std::string out;
            for (const auto& entry : std::filesystem::directory_iterator(path_)) {
                const std::string bytes = read(entry.path());
                out += entry.path().filename().string() + '\n' + std::to_string(bytes.size()) + " bytes, hash " +
                       std::to_string(std::hash<std::string>{}(bytes)) + '\n';
            }
            return out;
        });
        if (code != 0) {
            throw std::runtime_error("cannot list the temp folder");
        }
        std::map<std::string, std::string> files;
        std::istringstream lines(listing);
        for (std::string name, summary; std::getline(lines, name) && std::getline(lines, summary);) {
            files[name] = summary;
        }
        return files;
    }

    // Runs `work` in a forked child and returns the child's exit code (0 once `work` returns; `work`
    // may _exit with its own) and the text `work` returned.
    static std::pair<int, std::string> runInChild(const std::function<std::string()>& work) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            const std::string out = work();
            for (std::size_t done = 0; done < out.size();) {
                const ssize_t n = ::write(pipeEnds[1], out.data() + done, out.size() - done);
                if (n <= 0) {
                    _exit(1);
                }
                done += static_cast<std::size_t>(n);
            }
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string in;
        char buffer[4096];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            in.append(buffer, static_cast<std::size_t>(n));
        }
        close(pipeEnds[0]);
        int status = 0;
        if (child == -1 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            throw std::runtime_error("a child process of the test did not finish");
        }
        return {WEXITSTATUS(status), in};
    }

    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void write(const std::filesystem::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};
