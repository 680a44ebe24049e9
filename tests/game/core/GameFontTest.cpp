// The interface font bakes the letters the game's texts use once the game's content is registered.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "game/core/GameContent.h"

namespace {

TEST(GameFont, TheAtlasHoldsTheTurkishLettersAndTheLiraSign) {
    game::registerGameContent();
    const std::u32string_view set = engine::Font::bakedCharacters();
    for (char32_t c : std::u32string_view(U"AZaz09?çÇğĞıİöÖşŞüÜ₺€★✓")) {
        EXPECT_NE(set.find(c), std::u32string_view::npos) << static_cast<std::uint32_t>(c);
    }
    engine::Scene scene;
    engine::Font& font = scene.system<engine::Font>();
    EXPECT_TRUE(font.has(U'ı') && font.has(U'İ') && font.has(U'₺')) << "and the font bakes them";
}

}  // namespace
