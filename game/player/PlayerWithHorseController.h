#pragma once

#include <glm/glm.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// The riding cowboy's rider: hops into the saddle whenever the riding cowboy is switched on, hops off
// beside the horse when the dismount zone asks, and tells the carried stack which marker is in use.
class PlayerWithHorseController : public engine::Component {
public:
    engine::ObjectRef player;             // the rider model, moved in local space between the places below
    engine::ObjectRef stopPos;            // the saddle
    engine::ObjectRef stopPosAttaninme;   // where the rider lands when he hops off
    engine::ObjectRef stopPosAttaninme2;  // the first, halfway place of the hop off
    engine::Ref<engine::StateMachine> anim;  // the rider's state machine, which gets "attaninme"

    void describe(engine::FieldVisitor& v) override;

    // The hop off: the trigger, then two short hops; the dismount zone starts it on its own component.
    engine::Routine HopOffFromHorse();
    // Local-space rising arc of `changePositionObject` onto `stopPos`, turning toward the Euler angles
    // `rotation`; waits 0.01 s first when `atiniyormu` (hopping off), else 0.25 s.
    engine::Routine MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject, engine::ObjectRef stopPos,
                                                 float duration, glm::vec3 rotation, bool atiniyormu);

protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void HopIntoTheSaddle();  // starts the rider's hop onto the saddle
};

}  // namespace game
