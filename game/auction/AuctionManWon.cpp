#include "game/auction/AuctionManWon.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/ranch/CustomerController.h"

namespace game {

void AuctionManWon::onStateEnter(engine::StateMachine& machine) {
    // The machine sits on the bidder's body, a child of the object that walks.
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    exitPoint = machine.scene().findWithTag(CustomerController::EXIT_TAG);
    // Seated bidders keep their agents off: standing agents a bench apart left the crowd's avoidance
    // no velocity to pick, and the winner stood at his seat until he was removed. Only he walks.
    if (engine::NavAgent* a = agent.get()) a->setEnabled(true);
    goal_.forget();
    onStateUpdate(machine);
}

void AuctionManWon::onStateUpdate(engine::StateMachine&) {
    if (const engine::SceneObject* exit = exitPoint.get()) goal_.headFor(agent, exit->transform().position());
}

}  // namespace game
