/*
 * Takes the customer out of the count and the queue on entry, announces the new order, then steers
 * it to the exit and destroys its object on arrival. The exit is looked up once, on entry; without
 * one, updates do nothing and the customer stays in the scene.
 */
#include "game/ranch/GoToExitState.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Events.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"

namespace game {

namespace {

constexpr float kVanishDelay = 0.01f;

}  // namespace

void GoToExitState::onStateEnter(engine::StateMachine& machine) {
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    _customerController = machine.object().getComponentInParent<CustomerController>();
    goal_.forget();
    CustomerController* customer = _customerController.get();
    if (customer) customer->LeaveCustomerCount();
    exitPoint = machine.scene().findWithTag(CustomerController::EXIT_TAG);
    if (const engine::SceneObject* exit = exitPoint.get()) goal_.headFor(agent, exit->transform().position());
    if (!customer) return;
    // Leaving comes before the event, so listeners that look up their place do so after this
    // customer has left the queue.
    if (CashBoxController* box = CashBoxController::instance) box->LeaveQueue(customer);
    Events::OnQueueOrderUpdate.raise(customer);
}

void GoToExitState::onStateUpdate(engine::StateMachine& machine) {
    const engine::SceneObject* exit = exitPoint.get();
    if (!exit) return;
    const glm::vec3 target = exit->transform().position();
    goal_.headFor(agent, target);
    const CustomerController* customer = _customerController.get();
    // The object to destroy is the customer's; failing that the machine's parent, and the
    // machine's own object if it has no parent.
    engine::SceneObject& root = customer ? customer->object()
                                         : (machine.transform().parent() ? machine.transform().parent()->object()
                                                                         : machine.object());
    // The delayed destroy can let further updates run, so oneTime keeps the request from being
    // repeated.
    if (oneTime && glm::distance(root.transform().position(), target) < ExitReached) {
        oneTime = false;
        machine.scene().destroy(root, kVanishDelay);
    }
}

}  // namespace game
