#pragma once

// For tests that draw real pictures: the test program runs itself again under a virtual display of
// its own, which an environment variable of the test's tells apart from the first run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

// Whether xvfb-run is there to start a virtual display.
inline bool canStartVirtualDisplay() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

// Runs the tests `filter` names of this program again, under a fresh virtual display of `screen`
// ("1280x1024x24") with `variable`=`value` set; true when it exits 0 having passed one test. Its
// output goes to `log`.
inline bool passesUnderVirtualDisplay(const std::string& variable, const std::string& value, const std::string& filter,
                                      const std::string& screen, std::string& log) {
    namespace fs = std::filesystem;
    const fs::path out = fs::temp_directory_path() / ("lariat-display-" + std::to_string(::getpid()) + ".txt");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd = variable + "='" + value + "' xvfb-run -a -s '-screen 0 " + screen + "' '" + self +
                            "' --gtest_filter='" + filter + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    log.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(out);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && log.find("[  PASSED  ] 1 test") != std::string::npos;
}

}  // namespace test_support
