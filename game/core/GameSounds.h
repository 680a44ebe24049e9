#pragma once

namespace game {

// Adds the game's sounds to the runtime's sound bank, synthesised when first played: an effect for
// every moment of play (the lasso, the stack, pens, money, buy zones, upgrades, the auction, the
// sheriff, the horse, the level's end, buttons; game/core/GameSounds.cpp lists them) and a tune per
// level ("musicRanch", "musicValley", "musicMesa"). Safe to call again.
void registerGameSounds();

}  // namespace game
