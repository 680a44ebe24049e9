// Preloaded into a test process (LD_PRELOAD) to stand between SQLite and the disk: it counts the calls
// that change the settings files and, on request, kills the process at one of them or gives the disk
// only so much room. Only files whose path starts with the chosen prefix are touched, so the test's
// own output, logs and temp files pass straight through.
//
// Set up by the environment when the process starts:
//   LARIAT_WRITE_FAULTS_PATH   the prefix, e.g. /tmp/x/settings.db (covers -wal and -journal too)
//   LARIAT_WRITE_FAULTS        "count" (the default), "kill:N" (SIGKILL instead of call N, from 1) or
//                              "fail:N" (call N and every later one fails: writes with ENOSPC, the
//                              others with EIO; the file keeps exactly what calls before N wrote)
//   LARIAT_WRITE_FAULTS_LOG    a file that gets one line per counted call: "<n> <call> <file name>"
//   LARIAT_WRITE_FAULTS_NOSYNC "1": syncs of watched files return at once. A killed process loses
//                              nothing the kernel already has, so for kill tests they only cost time.
// or from the test itself through the functions at the bottom, found with dlsym.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct State {
    std::string prefix;
    long killAt = 0;        // the call that kills; 0 for none
    long failFrom = 0;      // the first call that fails; 0 for none
    int log = -1;
    long calls = 0;
    long spaceLeft = -1;    // bytes the watched files may still grow by; -1 for no limit
    bool skipSyncs = false;
};

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void*, size_t);
using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
using SyncFn = int (*)(int);
using TruncateFn = int (*)(int, off_t);
using UnlinkFn = int (*)(const char*);

// Looked up on first use: SQLite or the runtime may write before this library's statics are set up.
WriteFn realWrite() {
    static const auto real = next<WriteFn>("write");
    return real;
}

State& state() {
    static State* s = [] {
        auto* made = new State;  // never freed: SQLite may still write while other statics are destroyed
        if (const char* path = std::getenv("LARIAT_WRITE_FAULTS_PATH")) {
            made->prefix = path;
        }
        if (const char* mode = std::getenv("LARIAT_WRITE_FAULTS"); mode && std::strncmp(mode, "kill:", 5) == 0) {
            made->killAt = std::atol(mode + 5);
        } else if (mode && std::strncmp(mode, "fail:", 5) == 0) {
            made->failFrom = std::atol(mode + 5);
        }
        if (const char* skip = std::getenv("LARIAT_WRITE_FAULTS_NOSYNC")) {
            made->skipSyncs = std::strcmp(skip, "1") == 0;
        }
        if (const char* log = std::getenv("LARIAT_WRITE_FAULTS_LOG")) {
            made->log = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        }
        return made;
    }();
    return *s;
}

bool isWatched(const char* path) {
    const State& s = state();
    return !s.prefix.empty() && path && std::strncmp(path, s.prefix.c_str(), s.prefix.size()) == 0;
}

// The open file's name as the kernel knows it: SQLite keeps descriptors, not names. Asking /proc is
// slow next to a write, so names are remembered by descriptor until it is closed (see close below),
// along with the file they were for in case it was closed some other way. (The file alone is not
// enough: a removed journal's inode number comes straight back for the log.)
struct Known {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

std::vector<Known>& known() {
    static auto* names = new std::vector<Known>(1024);  // never freed, like the state
    return *names;
}

std::string nameOf(int fd) {
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        return {};
    }
    Known* entry = static_cast<std::size_t>(fd) < known().size() ? &known()[static_cast<std::size_t>(fd)] : nullptr;
    if (entry && !entry->name.empty() && entry->device == info.st_dev && entry->inode == info.st_ino) {
        return entry->name;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    std::string name = n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
    if (entry) {
        *entry = {info.st_dev, info.st_ino, name};
    }
    return name;
}

// The file's name when it is one of the watched ones, else empty.
std::string watchedName(int fd) {
    if (state().prefix.empty()) {
        return {};
    }
    std::string file = nameOf(fd);
    return isWatched(file.c_str()) ? file : std::string();
}

// Counts one call on a watched file, and kills the process there if that is the plan; true when the
// call is to fail instead of doing anything.
bool arrive(const char* call, const std::string& file) {
    State& s = state();
    const long n = ++s.calls;
    if (s.log >= 0) {
        const std::size_t slash = file.rfind('/');
        const std::string line = std::to_string(n) + ' ' + call + ' ' + file.substr(slash + 1) + '\n';
        realWrite()(s.log, line.data(), line.size());
    }
    if (n == s.killAt) {
        raise(SIGKILL);
    }
    return s.failFrom > 0 && n >= s.failFrom;
}

// How many of `count` bytes at `offset` fit on the disk: all of them, unless they grow the file past
// the space left. Overwriting bytes the file already has needs no room, as on a real file system (and
// SQLite reuses its log from the start that way); a write that only partly fits is cut short, as the
// kernel does, and SQLite takes the short write for a full disk.
size_t fitting(int fd, off_t offset, size_t count) {
    State& s = state();
    struct stat info {};
    if (s.spaceLeft < 0 || fstat(fd, &info) != 0) {
        return count;
    }
    const off_t end = offset + static_cast<off_t>(count);
    const long growth = end > info.st_size ? static_cast<long>(end - std::max(offset, info.st_size)) : 0;
    const long granted = std::min(growth, s.spaceLeft);
    s.spaceLeft -= granted;
    return count - static_cast<size_t>(growth - granted);
}

// Counts a write of `count` bytes at `offset` (-1: where the file stands) and lets through what fits
// on the disk; a write of which nothing fits fails as on a full disk.
template <typename Write>
ssize_t countedWrite(const char* call, int fd, size_t count, off_t offset, Write write) {
    if (const std::string file = watchedName(fd); !file.empty()) {
        if (arrive(call, file)) {
            errno = ENOSPC;
            return -1;
        }
        const size_t fits = fitting(fd, offset < 0 ? lseek(fd, 0, SEEK_CUR) : offset, count);
        if (fits == 0 && count > 0) {
            errno = ENOSPC;
            return -1;
        }
        count = fits;
    }
    return write(count);
}

enum class Verdict { NotWatched, Watched, Fails };

// Counts a call that needs no room, and says whether it is a watched file's and whether it is to fail.
Verdict countOnly(const char* call, int fd) {
    const std::string file = watchedName(fd);
    if (file.empty()) {
        return Verdict::NotWatched;
    }
    return arrive(call, file) ? Verdict::Fails : Verdict::Watched;
}

// What a call that is to fail returns.
int failed() {
    errno = EIO;
    return -1;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t count) {
    return countedWrite("write", fd, count, -1, [&](size_t n) { return realWrite()(fd, data, n); });
}

ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
    static const auto real = next<PwriteFn>("pwrite64");
    return countedWrite("pwrite", fd, count, offset, [&](size_t n) { return real(fd, data, n, offset); });
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
    static const auto real = next<PwriteFn>("pwrite");
    return countedWrite("pwrite", fd, count, offset, [&](size_t n) { return real(fd, data, n, offset); });
}

// Syncing and truncating need no new blocks (growth by truncation is a hole), so a full disk lets them
// through; they are still points at which the process can be killed.
int fsync(int fd) {
    static const auto real = next<SyncFn>("fsync");
    const Verdict v = countOnly("fsync", fd);
    if (v == Verdict::Fails) return failed();
    return v == Verdict::Watched && state().skipSyncs ? 0 : real(fd);
}

int fdatasync(int fd) {
    static const auto real = next<SyncFn>("fdatasync");
    const Verdict v = countOnly("fdatasync", fd);
    if (v == Verdict::Fails) return failed();
    return v == Verdict::Watched && state().skipSyncs ? 0 : real(fd);
}

int ftruncate(int fd, off_t length) {
    static const auto real = next<TruncateFn>("ftruncate");
    if (countOnly("ftruncate", fd) == Verdict::Fails) return failed();
    return real(fd, length);
}

int ftruncate64(int fd, off_t length) {
    static const auto real = next<TruncateFn>("ftruncate64");
    if (countOnly("ftruncate", fd) == Verdict::Fails) return failed();
    return real(fd, length);
}

int close(int fd) {
    static const auto real = next<SyncFn>("close");
    if (fd >= 0 && static_cast<std::size_t>(fd) < known().size()) {
        known()[static_cast<std::size_t>(fd)].name.clear();
    }
    return real(fd);
}

int unlink(const char* path) {
    static const auto real = next<UnlinkFn>("unlink");
    if (isWatched(path) && arrive("unlink", path)) {
        return failed();
    }
    return real(path);
}

// For a test that drives the faults itself. Declared again, as function pointers, on the test's side.

// Watches files whose path starts with `prefix` from now on; an empty prefix watches none.
void lariatWriteFaultsWatch(const char* prefix) {
    state().prefix = prefix ? prefix : "";
}

// From now on the watched files may grow by `bytes` more in all; -1 lifts the limit.
void lariatWriteFaultsSpaceLeft(long bytes) {
    state().spaceLeft = bytes;
}

// How many counted calls there have been.
long lariatWriteFaultsCalls() {
    return state().calls;
}

}  // extern "C"
