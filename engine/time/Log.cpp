/*
 * Both kinds of line are copied with their newline into one buffer, so a single fwrite puts them
 * on stderr with nothing in between.
 */
#include "engine/time/Log.h"

#include <cstdio>
#include <string>

#include "engine/time/RunSettings.h"

namespace engine {

namespace {

void writeLine(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

void Log::diagnostic(std::string_view line) {
    if (RunSettings::logEnabled) writeLine(line);
}

void Log::error(std::string_view line) { writeLine(line); }

}  // namespace engine
