/*
 * Pins the numbers and names of the animal kinds and levels, going from enumerator to number and
 * from number to the entry at that index in the name table. A changed number, a reordered name or
 * a name added without a row here makes a check fail.
 */
#include <cstdint>
#include <iterator>
#include <string_view>

#include <gtest/gtest.h>

#include "game/core/Enums.h"
#include "game/core/LevelOfAnimal.h"

namespace {

// Scene files write kinds and levels by name; a name out of step with its number would load the wrong
// animal without any error.
TEST(Vocabulary, AnimalKindsHaveFixedNumbersAndMatchingNames) {
    struct Row {
        game::Enums kind;
        std::int32_t number;
        std::string_view name;
    };
    const Row rows[] = {
        {game::Enums::Sheep, 0, "Sheep"},          {game::Enums::Cow, 1, "Cow"},
        {game::Enums::Turkey, 2, "Turkey"},        {game::Enums::Moose, 3, "Moose"},
        {game::Enums::GoldenAnimal, 4, "GoldenAnimal"}, {game::Enums::Dalton, 5, "Dalton"},
        {game::Enums::kirpi, 6, "kirpi"},          {game::Enums::antilop, 7, "antilop"},
        {game::Enums::bizon, 8, "bizon"},          {game::Enums::bear, 9, "bear"},
        {game::Enums::random, 10, "random"},
    };
    const auto& names = engine::EnumNames<game::Enums>::names;
    // An assertion, because the loop below indexes names by the numbers in the rows and must not
    // run past its end.
    ASSERT_EQ(std::size(names), std::size(rows));
    for (const Row& row : rows) {
        EXPECT_EQ(static_cast<std::int32_t>(row.kind), row.number) << row.name;
        // Indexed by the number and not by the row's position, so the order of the rows carries no
        // meaning.
        EXPECT_EQ(names[static_cast<std::size_t>(row.number)], row.name);
    }
}

TEST(Vocabulary, LevelsRunFromOneToEightAndZeroHasNoName) {
    const auto& names = engine::EnumNames<game::LevelOfAnimal>::names;
    // Eight levels plus the empty entry at index 0.
    ASSERT_EQ(std::size(names), 9u);
    EXPECT_TRUE(names[0].empty());
    const game::LevelOfAnimal levels[] = {game::LevelOfAnimal::level1, game::LevelOfAnimal::level2,
                                          game::LevelOfAnimal::level3, game::LevelOfAnimal::level4,
                                          game::LevelOfAnimal::level5, game::LevelOfAnimal::level6,
                                          game::LevelOfAnimal::level7, game::LevelOfAnimal::level8};
    // The levels are numbered from one: at i = 0 the enumerator is level1, its value must be 1,
    // and names[1] must read "level1".
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        const auto value = static_cast<std::size_t>(levels[i]);
        EXPECT_EQ(value, i + 1);
        EXPECT_EQ(names[value], "level" + std::to_string(i + 1));
    }
}

}  // namespace
