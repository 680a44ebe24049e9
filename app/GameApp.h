#pragma once

#include <string>

#include "app/Options.h"

namespace app {

// Puts the runtime and the game together for one run of the executable.
class GameApp {
public:
    explicit GameApp(Options options) : options_(std::move(options)) {}

    // Runs as the options say and returns the process exit code; errors go to stderr.
    int run();

private:
    int runHeadless(double seconds);
    std::string assetsDir() const;

    Options options_;
};

}  // namespace app
