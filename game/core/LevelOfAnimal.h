#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/FieldVisitor.h"

namespace game {

// How hard an animal is to catch: the lasso takes only animals whose level is at most the player's.
// Levels start at 1; there is deliberately no level 0.
enum class LevelOfAnimal : std::int32_t {
    level1 = 1,
    level2 = 2,
    level3 = 3,
    level4 = 4,
    level5 = 5,
    level6 = 6,
    level7 = 7,
    level8 = 8,
};

}  // namespace game

namespace engine {

// Scene files name levels ("level3"). Names are indexed by value; 0 is no level, so its slot is empty.
template <>
struct EnumNames<game::LevelOfAnimal> {
    static constexpr std::string_view names[] = {"",       "level1", "level2", "level3", "level4",
                                                 "level5", "level6", "level7", "level8"};
};

}  // namespace engine
