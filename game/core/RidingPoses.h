#pragma once

namespace game {

// Adds the riding poses to the runtime's pose animator: the horse's "gallop" (front and hind legs
// reaching in pairs, the body rocking, head and neck bobbing, the tail streaming) and the rider's
// "ride" (straddling the saddle, hands on the reins), "rideLasso" (the lasso circling from the saddle)
// and the three mount animations of the jump levels, "mount1" (a tucked hop), "mount2" (the hop with a
// wave of the hat hand) and "mount3" (the hop with a full spin). Safe to call again.
void registerRidingPoses();

}  // namespace game
