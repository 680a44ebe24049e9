#pragma once

#include <string_view>

namespace game {

// The application's own name, in the window's title bar.
inline constexpr std::string_view kGameTitle = "Lariat";

// Fills the runtime's registries with the game's content: its icons, sounds and poses, and the letters
// its texts use in the interface font. Before the first scene is made; safe to call again.
void registerGameContent();

}  // namespace game
