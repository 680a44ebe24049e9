#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"
#include "game/ranch/AgentGoal.h"

namespace game {

class CustomerController;

// A paid customer leaves: out of the count and the queue at once (everyone behind is told to move up),
// then it walks to the object tagged "exit" and vanishes, animal and all, once within 1 m of it.
class GoToExitState : public engine::StateCallback {
public:
    static constexpr float ExitReached = 1.0f;  // metres, straight line, from the exit

    engine::Ref<engine::NavAgent> agent;                  // the customer's agent, found on entering
    engine::Ref<CustomerController> _customerController;  // the customer, found on entering
    bool oneTime = true;                                  // it has not been sent away yet
    engine::ObjectRef exitPoint;                          // the exit, found by its tag on entering

    void onStateEnter(engine::StateMachine& machine) override;   // leaves count and queue, heads out
    void onStateUpdate(engine::StateMachine& machine) override;  // keeps heading out; vanishes near the exit

private:
    AgentGoal goal_;
};

}  // namespace game
