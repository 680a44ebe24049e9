/*
 * Runs app::parseOptions on command lines written as single strings, which split cuts into words.
 * Accepted lines are checked through the options they yield, refused ones through a fragment of
 * the text left in the error string.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

// Cuts at spaces only and knows no quoting, so an argument in these tests cannot contain a space.
// Runs of spaces add no empty words.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it to push it: without this, "--frames 3" would lose its 3.
    if (!word.empty()) out.push_back(word);
    return out;
}

TEST(Options, GoodCommandLines) {
    std::string error;
    auto o = app::parseOptions(split("--headless --seconds 12.5 --seed 42 --store /tmp/s.db --assets a --report r.json --autoplay"), error);
    // ASSERT stops the test here, before the lines below dereference an empty result.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->storePath, "/tmp/s.db");
    EXPECT_EQ(o->assetsDir, "a");
    EXPECT_EQ(o->reportPath, "r.json");
    EXPECT_TRUE(o->autoplay);

    o = app::parseOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->headless);
    o = app::parseOptions({"--help"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
    o = app::parseOptions(split("--screenshot shot.png --frames 30"), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, 30);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Rows about a bad value carry --headless where the option needs it, so the value is the only
    // thing wrong. In the third row --seed must not be swallowed as the value of --seconds.
    const Case cases[] = {
        {"--bogus", "unknown argument '--bogus'"},
        {"--headless --seconds", "--seconds needs a value"},
        {"--headless --seconds --seed 3", "--seconds needs a value"},
        {"--headless --seconds ten", "--seconds takes a positive number"},
        {"--headless --seconds -1", "--seconds takes a positive number"},
        {"--headless --seconds 0", "--seconds takes a positive number"},
        {"--headless --seconds nan", "--seconds takes a positive number"},
        {"--headless --seed -4", "--seed takes a whole number"},
        {"--headless --seed 1.5", "--seed takes a whole number"},
        {"--seconds 5", "go with --headless"},
        {"--headless --store", "--store needs a value"},
        {"--screenshot a.png --frames 0", "--frames takes a whole number of 1 or more"},
        {"--frames 3", "--frames goes with --screenshot"},
        {"--headless --screenshot a.png", "does not go with --headless"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a message from an earlier row cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(app::parseOptions(split(c.line), error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " gave: " << error;
    }
}

}  // namespace
