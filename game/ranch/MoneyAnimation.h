#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tween/SequenceHandle.h"

namespace game {

// Added to an interface coin as it leaves a money pile: the coin grows to full size in 0.4 s, flies to
// the HUD money text in 0.5 s, adds 1 to the money there with a short buzz, and is gone.
class MoneyAnimation : public engine::Component {
public:
    engine::ObjectRef _target;                // the HUD money text it flies to
    engine::SequenceHandle _moneyAnimation;   // the grow-then-fly sequence

    void ScoreAdd();  // the coin arrived: one money, a 10 ms buzz, and the coin destroys itself

protected:
    void onStart() override;
};

}  // namespace game
