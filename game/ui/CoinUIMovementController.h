#pragma once

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace game {

// An interface coin of the level's end: it pops up over 0.2 s, flies to the money widget in 0.5 s,
// bursts in a yellow splash on the money text 0.7 s after it appeared and is gone 0.05 s later. Where
// the HUD names a coin picture, flight and splash both end on it, clear of the amount's digits.
// It is not pooled: it removes its own object.
class CoinUIMovementController : public engine::Component {
protected:
    void onStart() override;

private:
    engine::Routine FlyToCounter();  // the whole life of the coin, started when it starts
};

}  // namespace game
