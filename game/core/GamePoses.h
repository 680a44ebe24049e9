#pragma once

namespace game {

// Adds the game's poses to the runtime's pose animator: "lasso" (one arm, the right if there is one,
// circling overhead), "caught" (turned over with the legs up, wriggling and kicking), and the auction's
// "seated" (on a bench), "bid" (paddle held up, bouncing), "paddleUp" (paddle thrust up and waved) and
// "hammer" (the auctioneer's gavel falling). State graphs and held model poses name them. Safe to call again.
void registerGamePoses();

}  // namespace game
