#include "game/core/GameContent.h"

#include <string>

#include "engine/ui/Font.h"
#include "game/core/GameIcons.h"
#include "game/core/GamePoses.h"
#include "game/core/GameSounds.h"
#include "game/core/LevelEndIcons.h"
#include "game/core/RidingPoses.h"

namespace game {

void registerGameContent() {
    registerGameIcons();
    LevelEndIcons::define();
    registerGameSounds();
    registerGamePoses();
    registerRidingPoses();
    // The texts are Turkish and prices are in lira; the order keeps the atlas as it always was.
    std::u32string letters;
    for (char32_t c = 0x20; c < 0x7F; ++c) letters.push_back(c);
    letters += U"çÇğĞıİöÖşŞüÜ";
    letters += U"₺€£°×•…–—’“”←→↑↓♥★✓";
    engine::Font::setCharacters(letters);
}

}  // namespace game
