#pragma once

#include "engine/scene/Component.h"
#include "game/core/Enums.h"

namespace game {

// Leads the player to the ring while he carries an animal it takes: the tutorial's auction guide line
// is switched on and drawn the moment such an animal is on the stack, and switched off once none is.
// It sits on the ring, so it works only while the ring is open.
class AuctionGuide : public engine::Component {
public:
    Enums animalType = Enums::GoldenAnimal;  // the kind the ring takes

    void describe(engine::FieldVisitor& v) override;

    bool Carrying() const;  // an animal of that kind is on the player's stack

protected:
    void onDisable() override;
    void onTick(float dt) override;

private:
    void Show(bool on);  // the guide line's switch and drawing

    bool shown_ = false;  // this component switched the line on and has not switched it off since
};

}  // namespace game
