#pragma once

#include <vector>

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

class CustomerController;

// A customer's first state: walks its waypoint loop over and over until it holds an animal. Only from
// the fourth waypoint on is its box volume switched on, so the pens it passes on the way in are ignored.
class CustomerGoingToShopState : public engine::StateCallback {
public:
    engine::Ref<engine::NavAgent> agent;                      // the customer's agent, found on entering
    std::vector<engine::ObjectRef> fenchDestinations;         // the loop, taken from the controller on entering
    engine::Ref<CustomerController> _customerController;      // the customer, found on entering
    int destPoint = 0;                                        // index of the next waypoint
    int cycleTime = 0;                                        // waypoints assigned so far

    void onStateEnter(engine::StateMachine& machine) override;   // finds the customer, heads for the first point
    void onStateUpdate(engine::StateMachine& machine) override;  // next point on arrival; leaves once bought

    // Heads for the waypoint at destPoint and counts it; from the fourth on, walks and notices pens.
    void GoToNextPoint(engine::StateMachine& machine);
};

}  // namespace game
