#pragma once

#include <string_view>

namespace engine {

// The runtime's lines on stderr, of two kinds. A diagnostic is for whoever works on the program (a
// walkable tile left out, a tween refused) and is silenced with RunSettings::logEnabled. An error is
// for the player: something they would otherwise never learn happened to their file (a save the disk
// refused, a setting that was not kept, a row that cannot be read); it is written whatever the switch
// says. Either line goes out in one write, so lines of two threads do not mix.
class Log {
public:
    Log() = delete;

    static void diagnostic(std::string_view line);  // writes `line` and a newline unless the log is off
    static void error(std::string_view line);       // writes `line` and a newline, always
};

}  // namespace engine
