// The runtime knows nothing about the game: no word of the ranch appears anywhere under engine/, in
// code or in comments. The game's names, pictures, sounds and poses live under game/ and reach the
// runtime through its registries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game's vocabulary, in one place: its animals, its people and places, its trade, its name. Words
// are matched whole and case-blind, also inside identifiers split at their humps, digits and
// underscores (lassoSwing, kCoin, Pen1 all count).
const std::set<std::string, std::less<>> kGameWords = {
    // animals
    "animal", "animals", "sheep", "cow", "cows", "cattle", "calf", "turkey", "turkeys", "moose", "hedgehog",
    "hedgehogs", "antelope", "antelopes", "bison", "bear", "bears", "horse", "horses", "goat", "goats", "pig", "pigs",
    "chicken", "chickens", "livestock", "herd", "herds", "flock", "flocks",
    // people, gear and places
    "cowboy", "cowboys", "lasso", "lassos", "lassoes", "lariat", "rope", "ropes", "sheriff", "outlaw", "outlaws",
    "customer", "customers", "cashier", "ranch", "ranches", "rancher", "pen", "pens", "fence", "fences", "corral",
    "pasture", "pastures", "saddle", "hay", "trough", "barn",
    // trade
    "money", "coin", "coins", "cash", "cashbox", "auction", "auctions", "lira",
};

// Words of the list that are something else in a given file, with the reason. Keep it short: a real
// game word is moved out of engine/, not listed here.
struct Allowed {
    std::string_view file;  // relative to engine/
    std::string_view word;
    std::string_view reason;
};
const std::vector<Allowed> kAllowed = {
    // The build's target prefix (lariat_scene, lariat_ui…) is the project's name, shared by every
    // library under engine/, game/ and tests/; the build knows the project, the runtime's code does not.
    {"CMakeLists.txt", "lariat", "the project's build target prefix"},
};

// The words of `text` in lower case: runs of letters, split where a lower-case letter meets a capital.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    char previous = 0;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool letter = std::isalpha(u) != 0;
        const bool hump = letter && std::isupper(u) && previous && std::islower(static_cast<unsigned char>(previous));
        if ((!letter || hump) && !word.empty()) {
            words.push_back(word);
            word.clear();
        }
        if (letter) word.push_back(static_cast<char>(std::tolower(u)));
        previous = letter ? c : 0;
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::vector<std::string> gameWordsIn(std::string_view text) {
    std::vector<std::string> found;
    for (const std::string& w : wordsOf(text)) {
        if (kGameWords.contains(w)) found.push_back(w);
    }
    return found;
}

bool allowed(const std::string& file, const std::string& word) {
    return std::any_of(kAllowed.begin(), kAllowed.end(),
                       [&](const Allowed& a) { return a.file == file && a.word == word; });
}

TEST(EngineKnowsNoGame, TheWordMatchIsWholeWordCaseBlindAndSplitsIdentifiers) {
    EXPECT_EQ(gameWordsIn("the LassoSwing of a COWBOY; Yard/Pen1 and kCoin_count"),
              (std::vector<std::string>{"lasso", "cowboy", "pen", "coin"}));
    EXPECT_TRUE(gameWordsIn("open the penalty box, reopen the coinage, ropeway, cowardly, bearing").empty())
        << "parts of other words do not count";
}

TEST(EngineKnowsNoGame, NoGameWordAppearsUnderEngine) {
    const fs::path root = fs::path(LARIAT_SOURCE_DIR) / "engine";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::map<std::string, std::vector<std::string>> byFile;  // file -> "line: word" entries
    int filesRead = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".txt" && e.path().filename() != "CMakeLists.txt") continue;
        ++filesRead;
        const std::string rel = fs::relative(e.path(), root).generic_string();
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            for (const std::string& w : gameWordsIn(line)) {
                if (!allowed(rel, w)) byFile[rel].push_back(std::to_string(n) + ": " + w);
            }
        }
    }
    EXPECT_GT(filesRead, 100) << "the runtime's sources were read";

    std::ostringstream report;
    for (const auto& [file, hits] : byFile) {
        report << "  engine/" << file << " —";
        for (const std::string& h : hits) report << " " << h << ";";
        report << "\n";
    }
    EXPECT_TRUE(byFile.empty()) << byFile.size() << " file(s) under engine/ use the game's words; move the "
                                << "content to game/ or say it in the runtime's own words:\n"
                                << report.str();
}

}  // namespace
