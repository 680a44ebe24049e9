#pragma once

#include <glm/glm.hpp>

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

class AnimalController;

// An animal fleeing the lasso: a little faster, it runs along the line from the player through itself
// for as long as its catch timer runs.
class AnimalRunningState : public engine::StateCallback {
public:
    engine::Ref<AnimalController> _animalController;  // the animal's controller
    engine::Ref<engine::NavAgent> agent;              // the animal's agent
    glm::vec3 direction{0.0f};                        // the animal's offset from the player, this frame

    void onStateEnter(engine::StateMachine& machine) override;   // finds the animal, +1 speed
    void onStateUpdate(engine::StateMachine& machine) override;  // runs away; stops fleeing with the catch
    void onStateExit(engine::StateMachine& machine) override;    // −1 speed, stands still
};

}  // namespace game
