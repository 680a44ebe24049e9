// The bot plays the real first level headless from a fresh store, as a player would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

int sum(const nlohmann::json& byKind) {
    int n = 0;
    for (const auto& [kind, count] : byKind.items()) n += count.get<int>();
    return n;
}

TEST(Autoplay, TwoMinutesOnTheFirstLevelCatchAndPenAtLeastTen) {
    const fs::path dir = fs::temp_directory_path() / ("lariat-autoplay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.json";
    const std::string cmd = "'" + std::string(LARIAT_BIN) + "' --headless --autoplay --seconds 120 --seed 3 --store '" +
                            (dir / "fresh.db").string() + "' --report '" + report.string() + "' > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in);
    const nlohmann::json& bot = j.at("autoplay");
    const int caught = sum(bot.at("caught"));
    const int penned = sum(bot.at("penned"));
    EXPECT_GE(penned, 10) << bot.dump();
    EXPECT_GE(caught, penned) << "nothing reaches a pen without being caught first";
    EXPECT_LE(bot.at("mostCarried").get<int>(), bot.at("capacity").get<int>()) << "the stack never overflows";
    EXPECT_GT(bot.at("capacity").get<int>(), 0);
    fs::remove_all(dir);
}

}  // namespace
