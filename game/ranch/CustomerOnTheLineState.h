#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

class CustomerController;

// A customer standing at its slot, waiting to pay or to move up; it only looks up who it is.
class CustomerOnTheLineState : public engine::StateCallback {
public:
    engine::ObjectRef lineTransform;                      // the slot it stands at
    engine::Ref<engine::NavAgent> agent;                  // the customer's agent, found on entering
    engine::Ref<CustomerController> _customerController;  // the customer, found on entering

    void onStateEnter(engine::StateMachine& machine) override;  // caches the agent, the customer and its slot
};

}  // namespace game
