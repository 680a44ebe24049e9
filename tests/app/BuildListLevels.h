// The levels of the build list, for tests that play each of them: one case per level, named after
// its scene file.
#pragma once

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace leveltest {

struct Level {
    int index;          // in the build list
    std::string scene;  // its scene file, under assets/
};

inline void PrintTo(const Level& l, std::ostream* os) { *os << l.scene; }

inline std::vector<Level> levels() {
    std::ifstream in(LARIAT_SOURCE_DIR "/assets/scenes/build.json");
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, true, true);
    std::vector<Level> all;
    for (const auto& scene : list.at("scenes")) all.push_back({static_cast<int>(all.size()), scene.get<std::string>()});
    return all;
}

// "scenes/valley.json" reads valley.
inline std::string levelName(const testing::TestParamInfo<Level>& info) {
    std::string name = info.param.scene.substr(info.param.scene.rfind('/') + 1);
    name = name.substr(0, name.find('.'));
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

}  // namespace leveltest
