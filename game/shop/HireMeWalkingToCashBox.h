#pragma once

#include "engine/anim/StateCallback.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"
#include "game/ranch/AgentGoal.h"

namespace game {

class HireMeController;

// The hired hand walking to the cash box on his agent, following it if it moves; once there he raises
// "gocash" and, leaving the walk, stops facing the world's forward direction.
class HireMeWalkingToCashBox : public engine::StateCallback {
public:
    engine::Ref<HireMeController> hireMeController;  // the hand, found on entering
    engine::Ref<engine::NavAgent> agent;             // the hand's agent, found on entering

    void onStateEnter(engine::StateMachine& machine) override;   // finds the hand, heads for the cash box
    void onStateUpdate(engine::StateMachine& machine) override;  // keeps heading there; "gocash" on arrival
    void onStateExit(engine::StateMachine& machine) override;    // stops him, turned to (0, 0, 0)

private:
    void headForCashBox();  // the cash box's current world position as the agent's goal

    AgentGoal goal_;
};

}  // namespace game
