/*
 * Turns the command line into Options, or into one error message and no options. Parsing has two
 * stages: a loop reads each argument and checks its value by itself, then the checks after it
 * refuse options that do not go together, so the order they are typed in does not matter. Numbers
 * must fill their whole text. Zero and the empty string are refused as values for most options,
 * which lets the later checks and GameApp read them as "not given".
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace app {

namespace {

// The whole text must be the number: "30s" stops before the end and is refused. from_chars also
// accepts "inf" and "nan", hence the isfinite test. On a refusal, out may already have been
// changed.
bool parseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused rather than wrapped, and
// a value beyond 64 bits comes back as an error.
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "WxH", each side 64..8192.
bool parseSize(const std::string& text, int& width, int& height) {
    // Splits at the first lowercase x: "540x960" gives 540 and 960, while "540x960x2" leaves
    // "960x2" for the height, which is not a whole number.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // Compared while still 64 bits wide, so a huge number cannot shrink into the range through the
    // casts below.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Kept in step by hand: the names, defaults and limits here have to match parseOptions() and the
// code that applies them, such as kDefaultHeadlessSeconds in GameApp.cpp.
std::string usage() {
    return "usage: lariat [options]\n"
           "\n"
           "  (no options)           open the window and play from the saved progress\n"
           "  --headless             run without a window\n"
           "  --seconds N            game seconds to run headless (default 30)\n"
           "  --autoplay             let the bot play\n"
           "  --debug                show the debug panel's button (load any level, complete this one)\n"
           "  --seed S               random seed, for runs that replay exactly (default 1)\n"
           "  --store PATH           settings store file (default: the user's data folder)\n"
           "  --assets DIR           assets folder (default: the one beside the executable)\n"
           "  --report FILE          write a JSON report of a headless run\n"
           "  --record-audio FILE    write the sound of a headless run (effects and music) as a WAV file\n"
           "  --screenshot FILE      render --frames N frames and save them as a PNG picture\n"
           "  --frames N             frames to render before the screenshot\n"
           "  --size WxH             window or screenshot size in pixels (default 540x960)\n"
           "  --help                 show this text\n";
}

// Stops at the first bad argument with error set; on success error is left untouched. An option
// given twice keeps its last value.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current one and moves i onto it, so that the loop does not
        // read it again as an option.
        auto value = [&](std::string& out) -> bool {
            // A following "--" word counts as the next option, so "--store --headless" reports a
            // missing value instead of using a file of that name. A single dash passes: "--seconds
            // -5" gets as far as the range check and its own message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            // An empty path would later look the same as an option that was not given, so it is
            // refused here.
            if (out.empty()) {
                error = a + " needs a value";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument elsewhere on the line still wins over
            // the help text.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            // Zero is refused because it stands for "not given" later on. The upper limit of 1e7
            // seconds comes to 600 million frames at 60 a second.
            if (!parseNumber(v, o.seconds) || o.seconds <= 0.0 || o.seconds > 1e7) {
                error = "--seconds takes a positive number of seconds, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseUnsigned(v, o.seed)) {
                error = "--seed takes a whole number of 0 or more, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            std::uint64_t n = 0;
            // The upper bound is what makes the cast to int below keep its value.
            if (!parseUnsigned(v, n) || n == 0 || n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                error = "--frames takes a whole number of 1 or more, not '" + v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels, each 64 to 8192, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--store") {
            if (!value(o.storePath)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(o.reportPath)) return std::nullopt;
        } else if (a == "--record-audio") {
            if (!value(o.recordAudioPath)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return std::nullopt;
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    // A given size is at least 64 on each side, so a width above 0 is enough to tell that --size
    // was used.
    if (o.headless && o.width > 0) {
        error = "--size goes with the window; it does not go with --headless";
        return std::nullopt;
    }
    if (!o.headless && (o.seconds > 0.0 || !o.reportPath.empty())) {
        error = "--seconds and --report go with --headless";
        return std::nullopt;
    }
    if (!o.headless && !o.recordAudioPath.empty()) {
        error = "--record-audio goes with --headless; the window plays its sound on the device";
        return std::nullopt;
    }
    // Given frames are at least 1, so this catches --frames alone; --screenshot without --frames
    // is allowed, and GameApp then leaves the window's own frame setting as it is.
    if (o.frames > 0 && o.screenshotPath.empty()) {
        error = "--frames goes with --screenshot";
        return std::nullopt;
    }
    if (!o.screenshotPath.empty() && o.headless) {
        error = "--screenshot needs the window; it does not go with --headless";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
