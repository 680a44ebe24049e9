/*
 * On entry, finds the customer and its agent among its parents, then asks the cash box for the
 * slot matching the customer's place in the queue.
 */
#include "game/ranch/CustomerOnTheLineState.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"

namespace game {

void CustomerOnTheLineState::onStateEnter(engine::StateMachine& machine) {
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    _customerController = machine.object().getComponentInParent<CustomerController>();
    // Without a cash box, lineTransform keeps its former value.
    if (const CashBoxController* box = CashBoxController::instance)
        lineTransform = box->LineSlot(box->OrderOf(_customerController.get()));
}

}  // namespace game
