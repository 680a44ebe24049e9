#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/camera/CameraController.h"

namespace game {

// The dismount zone. The riding cowboy riding in hops off, the cowboy on foot takes his place, the
// parked horse reappears and walks home, and every animal the horse carried flies onto the cowboy's
// back, the top one first, about a frame apart. The hand-over runs on this component, so switching the
// riding cowboy off does not cut it short; the cowboy on foot stays untagged until the last animal's
// flight has started, so pens and zones take no notice of him halfway.
class MakeItPlayerAgain : public engine::Component {
public:
    engine::ObjectRef horesePlayer;     // the riding cowboy
    engine::ObjectRef normalPlayer;     // the cowboy on foot
    engine::ObjectRef horseBuySection;  // the parked horse (HorseBuyScript and its box volume)
    engine::Ref<CameraController> cameraController;  // the camera director, pointed back at the cowboy
    engine::ObjectRef playerActivatePosition;  // where the parked horse reappears before walking home
    int itemsOnPlayerTemp = -1;         // index of the next animal to hand over; counts down to -1
    bool recursiveFinished = true;      // the hand-over has found no animal left

    void describe(engine::FieldVisitor& v) override;

    engine::Routine WaitForSecToGoDown();              // after 0.43 s: the swap, then the hand-over
    engine::Routine CarryAnimalsFromHorseToPlayer2();  // one hand-over step; starts the next
    void Stacked_NormalPlayer(engine::SceneObject& animal);  // the foot marker up by what just landed
    // After 0.25 s, the rising arc of `changePositionObject` onto where `stopPos` is at each step,
    // turning toward the Euler angles `rotation`; on landing, the foot marker goes up.
    engine::Routine MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject, engine::ObjectRef stopPos,
                                                 float duration, glm::vec3 rotation);

protected:
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;
};

}  // namespace game
