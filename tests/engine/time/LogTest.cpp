#include <string>

#include <gtest/gtest.h>

#include "engine/time/Log.h"
#include "engine/time/RunSettings.h"

using namespace engine;

namespace {

// The switch as a test leaves it is the switch the next test finds: each puts it back.
class LogTest : public ::testing::Test {
protected:
    ~LogTest() override { RunSettings::logEnabled = saved_; }

    // What `write` put on stderr.
    template <class Write>
    static std::string said(Write write) {
        ::testing::internal::CaptureStderr();
        write();
        return ::testing::internal::GetCapturedStderr();
    }

private:
    bool saved_ = RunSettings::logEnabled;
};

TEST_F(LogTest, TheSwitchSilencesDiagnosticsButNeverErrors) {
    struct Case {
        bool logEnabled;
        const char* diagnostic;  // what stderr gets from Log::diagnostic("tile left out")
    };
    for (const Case c : {Case{true, "tile left out\n"}, Case{false, ""}}) {
        SCOPED_TRACE(c.logEnabled ? "log on" : "log off");
        RunSettings::logEnabled = c.logEnabled;
        EXPECT_EQ(said([] { Log::diagnostic("tile left out"); }), c.diagnostic);
        EXPECT_EQ(said([] { Log::error("settings store f.db: could not save setting \"a\""); }),
                  "settings store f.db: could not save setting \"a\"\n");
    }
}

// A change of the switch counts from the next line on, as the bootstrap turns it off after start-up.
TEST_F(LogTest, ALineFollowsTheSwitchAsItIsWhenTheLineIsWritten) {
    RunSettings::logEnabled = true;
    const std::string out = said([] {
        Log::diagnostic("before");
        RunSettings::logEnabled = false;
        Log::diagnostic("while off");
        Log::error("an error");
        RunSettings::logEnabled = true;
        Log::diagnostic("after");
    });
    EXPECT_EQ(out, "before\nan error\nafter\n");
}

}  // namespace
