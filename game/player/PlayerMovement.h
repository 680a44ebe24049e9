#pragma once

#include <glm/glm.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/scene/Component.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/Joystick.h"
#include "game/player/HorseController.h"

namespace game {

// Turns the on-screen joystick into the cowboy's walk: a ground direction from the two axes, a smooth
// turn toward it, the walking pose, and one capsule move a frame with a steady downward term that keeps
// him pressed to the ground. The lasso slows him through `speedSlower`; freezing him is switching this off.
// On the riding cowboy it also makes the horse run while the stick is off centre.
class PlayerMovement : public engine::Component {
public:
    engine::Ref<engine::Joystick> _joystick;              // the scene's joystick, found when created
    engine::Ref<engine::CapsuleMover> _characterController;  // the mover on this object
    engine::Ref<engine::StateMachine> anim;               // the character's state machine (scene data)
    glm::vec3 _direction{0.0f};                           // this frame's movement direction
    static constexpr float gravity = 35.0f;               // downward term of each frame's displacement
    float speed = 6.0f;                                   // base walking speed, metres per second
    float _rotationFactorPerFrame = 1.0f;                 // turn rate factor
    engine::Ref<HorseController> horseController;         // the horse ridden (riding cowboy only)
    float upgradeSpeed = 1.0f;                            // multiplier saved under "upgrade"
    float speedSlower = 1.0f;                             // 0.6 while a lasso catch runs, else 1
    engine::TemplateRef dustPuff;                         // kicked up at his feet at a run; none for no dust
    float dustEvery = 1.5f;                               // metres run between two puffs

    void describe(engine::FieldVisitor& v) override;

    void SpeedUpgraded();                                    // takes the saved multiplier anew
    void PlayerMovementHandler();                            // the per-frame step
    void HandleRotation(const glm::vec3& currentMovement);  // eases the facing toward a direction

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onTick(float dt) override;

private:
    void KickUpDust(const glm::vec3& from, float stick);  // a puff each `dustEvery` metres run from `from`
    float dustRun_ = 0.0f;  // metres run since the last puff
};

}  // namespace game
