#pragma once

#include "engine/anim/StateMachine.h"
#include "engine/scene/Component.h"

namespace game {

// The riding cowboy's poses: the rider sits in the saddle, plays the mount animation of the saved
// "jump" level each time he mounts, and the horse runs while the stick is off centre (the rider's walk
// calls in every frame it runs).
class HorseController : public engine::Component {
public:
    engine::Ref<engine::StateMachine> playerAnimator;  // the rider's state machine
    engine::Ref<engine::StateMachine> horseAnimator;   // the horse's state machine

    void describe(engine::FieldVisitor& v) override;

    void HorseJumpingAnim();   // the mount trigger named by the saved "jump" level ("1" when unsaved)
    void HorseRunningTrue();   // the horse runs
    void HorseRunningFalse();  // the horse stands

protected:
    void onEnable() override;
    void onStart() override;

private:
    void SitInTheSaddle();  // riding pose, then the mount animation
};

}  // namespace game
