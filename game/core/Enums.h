#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/FieldVisitor.h"

namespace game {

// The kind of an animal. The numbers are fixed: they index the cashier's price table and are compared
// by number, so a new kind goes at the end and nothing is ever renumbered.
enum class Enums : std::int32_t {
    Sheep = 0,         // sheep
    Cow = 1,           // cow
    Turkey = 2,        // turkey
    Moose = 3,         // moose
    GoldenAnimal = 4,  // golden animal, sold at the auction ring
    Dalton = 5,        // outlaw, handed in at the sheriff
    kirpi = 6,         // hedgehog
    antilop = 7,       // antelope
    bizon = 8,         // bison
    bear = 9,          // bear
    random = 10,       // no fixed kind: a kind is picked where it is used
};

}  // namespace game

namespace engine {

// Scene files name animal kinds ("Sheep", "kirpi") rather than their numbers.
template <>
struct EnumNames<game::Enums> {
    static constexpr std::string_view names[] = {"Sheep", "Cow",     "Turkey", "Moose", "GoldenAnimal", "Dalton",
                                                 "kirpi", "antilop", "bizon",  "bear",  "random"};
};

}  // namespace engine
