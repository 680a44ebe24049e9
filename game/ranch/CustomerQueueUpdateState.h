#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"
#include "game/ranch/AgentGoal.h"

namespace game {

class CustomerController;

// Someone ahead left the queue: the customer walks up to the slot of its place in the queue now, and
// is done (its "isQueueUpdated" cleared) once within 0.69 m of it.
class CustomerQueueUpdateState : public engine::StateCallback {
public:
    static constexpr float SlotReached = 0.69f;  // metres, straight line, from the slot

    engine::ObjectRef lineTransform;                      // the slot it moves up to
    engine::Ref<engine::NavAgent> agent;                  // the customer's agent, found on entering
    engine::Ref<CustomerController> _customerController;  // the customer, found on entering
    int order = -1;                                       // its place in the queue on entering

    void onStateEnter(engine::StateMachine& machine) override;   // takes its current place and slot
    void onStateUpdate(engine::StateMachine& machine) override;  // walks there; clears the flag when near

private:
    AgentGoal goal_;
};

}  // namespace game
