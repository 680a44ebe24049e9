#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

class AnimalController;

// An animal standing about: after 2 s it asks to walk, and it flees as soon as a catch starts.
class AnimalIdleState : public engine::StateCallback {
public:
    engine::Ref<AnimalController> _animalController;  // the animal's controller, found on entering
    engine::Ref<engine::NavAgent> agent;              // the animal's agent, found on entering
    float time = 0.0f;                                // seconds in the state

    void onStateEnter(engine::StateMachine& machine) override;   // finds the animal, restarts the clock
    void onStateUpdate(engine::StateMachine& machine) override;  // flee on a catch, walk after 2 s
    void onStateExit(engine::StateMachine& machine) override;    // stops the agent where it stands
};

}  // namespace game
