#pragma once

namespace game {

// Adds the game's own pictures to the runtime's icons: the coin, the money stack, the upgrade panel's
// icons, mount previews and button faces, and the wanted poster. Safe to call again.
void registerGameIcons();

}  // namespace game
