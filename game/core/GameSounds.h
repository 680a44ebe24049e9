#pragma once

namespace game {

// Adds the game's sound effects to the runtime's sound bank, synthesised when a bank is made:
// "lassoSwing" (a whoosh), "ropeThrow" (a rising swish), "pop" (onto the stack), "coin",
// "purchase" and "levelUp". Safe to call again.
void registerGameSounds();

}  // namespace game
