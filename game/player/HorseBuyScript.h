#pragma once

#include <glm/glm.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/camera/CameraController.h"

namespace game {

// The parked horse. A cowboy on foot with nothing on his back who walks into it mounts: he is switched
// off and the riding cowboy on in his place, in the same physics step, and the parked horse goes. After a
// dismount it reappears where the rider got off and walks back to its parking place with its own agent;
// it cannot be mounted again until it has arrived.
class HorseBuyScript : public engine::Component {
public:
    engine::ObjectRef horsePlayer;            // the riding cowboy, switched on at the mount
    engine::ObjectRef horsePlayerinPlayer;    // where the cowboy on foot reappears when he gets off
    engine::Ref<CameraController> cameraController;  // the camera director, pointed at whoever rides or walks
    engine::ObjectRef horseParkingPosition;   // where the horse walks back to
    glm::vec3 firstPositionOfPlayer{0.0f};    // local position of horsePlayerinPlayer when created
    engine::Ref<engine::NavAgent> agent;      // the horse's own agent, on this object
    engine::Ref<engine::StateMachine> anim;   // the parked horse's state machine, the first among its children
    bool isAgentMoving = false;               // walking back to the parking place

    void describe(engine::FieldVisitor& v) override;

    void SetHorseAgentPosition(glm::vec3 newPos);  // puts the horse (and its agent) at `newPos`
    engine::Routine HorseGoBackToFirstPosition();  // after 0.2 s, walks back to the parking place

protected:
    void onCreate() override;
    void onTick(float dt) override;
    void onTriggerEnter(engine::Volume& other) override;
};

}  // namespace game
