#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"
#include "game/ranch/AgentGoal.h"

namespace game {

// The winning bidder leaves: on entering the won state it takes its agent (off while it sat), switches
// it on and finds the object tagged "exit", and from then on keeps heading there with the golden
// animal it took.
class AuctionManWon : public engine::StateCallback {
public:
    engine::ObjectRef exitPoint;         // the exit, found by its tag on entering
    engine::Ref<engine::NavAgent> agent;  // the winner's agent, on the machine's object or above it

    void onStateEnter(engine::StateMachine& machine) override;   // finds the agent and the exit
    void onStateUpdate(engine::StateMachine& machine) override;  // heads for the exit

private:
    AgentGoal goal_;
};

}  // namespace game
