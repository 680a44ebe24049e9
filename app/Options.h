#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
    bool help = false;              // --help: print usage, exit 0
    bool headless = false;          // --headless: no window
    double seconds = 0.0;           // --seconds N: game seconds to run headless (0 = the default)
    bool autoplay = false;          // --autoplay: the bot plays
    bool debug = false;             // --debug: the debug panel's button shows
    std::uint64_t seed = 1;         // --seed S: the random seed of the run
    std::string storePath;          // --store PATH: settings store file instead of the default
    std::string assetsDir;          // --assets DIR: assets folder instead of the built-in one
    std::string reportPath;         // --report FILE: write a JSON report of the run
    std::string recordAudioPath;    // --record-audio FILE: write the headless run's mixed sound as a WAV file
    std::string screenshotPath;     // --screenshot FILE: render frames and save a picture
    int frames = 0;                 // --frames N: frames to render for --screenshot
    int width = 0;                  // --size WxH: window (or screenshot) width; 0 = the default
    int height = 0;                 // --size WxH: its height
};

// Parses the arguments after the program name; on failure `error` says what was wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
// The usage text printed by --help and after a bad argument.
std::string usage();

}  // namespace app
