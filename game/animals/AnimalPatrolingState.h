#pragma once

#include <glm/glm.hpp>

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

class AnimalController;

// An animal wandering: walks to random walkable points around itself, goes back to idling after 5 s
// (at the first frame it is still on its way), and flees as soon as a catch starts.
class AnimalPatrolingState : public engine::StateCallback {
public:
    engine::Ref<engine::NavAgent> agent;              // the animal's agent
    float range = 8.0f;                               // radius of the random walk, metres
    engine::Ref<AnimalController> _animalController;  // the animal's controller
    engine::ObjectRef centrePoint;                    // the object carrying the machine: centre of each walk
    float time = 0.0f;                                // seconds in the state

    void onStateEnter(engine::StateMachine& machine) override;   // finds the animal, restarts the clock
    void onStateUpdate(engine::StateMachine& machine) override;  // the walk (below)
    void onStateExit(engine::StateMachine& machine) override;    // stops the agent where it stands

    // A walkable point within 1 m of a random point in the ball of `range` around `center`.
    static bool RandomPoint(engine::StateMachine& machine, glm::vec3 center, float range, glm::vec3& result);
};

}  // namespace game
