/*
 * Place and slot are fixed once on entry; each update then steers towards that slot and clears the
 * animator flag when the customer is near. A later change in the queue is picked up by entering
 * the state again.
 */
#include "game/ranch/CustomerQueueUpdateState.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/TagManager.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"

namespace game {

void CustomerQueueUpdateState::onStateEnter(engine::StateMachine& machine) {
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    _customerController = machine.object().getComponentInParent<CustomerController>();
    goal_.forget();
    // Cleared first, so that without a cash box no slot from an earlier visit survives and the
    // next update ends the move.
    order = -1;
    lineTransform = {};
    if (const CashBoxController* box = CashBoxController::instance) {
        order = box->OrderOf(_customerController.get());
        lineTransform = box->LineSlot(order);
    }
}

void CustomerQueueUpdateState::onStateUpdate(engine::StateMachine& machine) {
    const engine::SceneObject* slot = lineTransform.get();
    if (!slot) {
        // Not in the queue, or more customers than slots: there is nowhere to move up to.
        machine.setBool(TagManager::IS_QUEUE_UPDATED_BOOL_ANIM, false);
        return;
    }
    const glm::vec3 target = slot->transform().position();
    goal_.headFor(agent, target);
    const CustomerController* customer = _customerController.get();
    // Distance is measured from the customer's own object, with the machine's object standing in
    // if no customer was found.
    const glm::vec3 at = customer ? customer->transform().position() : machine.transform().position();
    if (glm::distance(at, target) < SlotReached) machine.setBool(TagManager::IS_QUEUE_UPDATED_BOOL_ANIM, false);
}

}  // namespace game
