#pragma once

namespace game {

// Adds the game's poses to the runtime's pose animator: "lasso" (one arm, the right if there is one,
// circling overhead) and "caught" (turned over with the legs up, wriggling and kicking). State graphs
// and held model poses name them. Safe to call again.
void registerGamePoses();

}  // namespace game
