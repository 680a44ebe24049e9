#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"
#include "game/ranch/AgentGoal.h"

namespace game {

class CustomerController;

// A customer with its animal joins the cash box's queue: its slot is the place it takes in the queue
// on entering, and it walks there; standing at the slot it is on the line and can be paid.
class CustomerGoingCashbox : public engine::StateCallback {
public:
    engine::ObjectRef lineTransform;                      // the slot it walks to
    engine::Ref<engine::NavAgent> agent;                  // the customer's agent, found on entering
    engine::Ref<CustomerController> _customerController;  // the customer, found on entering
    int order = -1;                                       // its slot index; -1 without a cash box

    void onStateEnter(engine::StateMachine& machine) override;   // joins the queue, heads for its slot
    void onStateUpdate(engine::StateMachine& machine) override;  // keeps heading there; stops on arrival
    void onStateExit(engine::StateMachine& machine) override;    // stands on the line, ready to pay

private:
    AgentGoal goal_;
    bool stoodStill_ = false;  // with no slot to go to it has stopped where it was
};

}  // namespace game
