/*
 * Walks a customer to its place in the cash box's queue and, on leaving the state, puts it on the
 * line where the cashier can make it pay. Entering fixes the slot index, updates steer towards
 * that slot until AgentGoal reports arrival, and dropping the walking bool then lets the machine
 * move on. The place in the queue is taken here but not given up here.
 */
#include "game/ranch/CustomerGoingCashbox.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"
#include "game/ui/TutorialController.h"

namespace game {

namespace {

constexpr std::size_t kLineForTutorial = 2;  // the cash-box guide line shows once more than this wait

}  // namespace

void CustomerGoingCashbox::onStateEnter(engine::StateMachine& machine) {
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    _customerController = machine.object().getComponentInParent<CustomerController>();
    // Forgets the goal of an earlier entry; an unchanged slot could otherwise pass for already
    // asked and get no new destination.
    goal_.forget();
    stoodStill_ = false;
    CashBoxController* box = CashBoxController::instance;
    CustomerController* customer = _customerController.get();
    if (!box || !customer) return;
    order = box->JoinQueue(customer);
    lineTransform = box->LineSlot(order);
    if (const engine::SceneObject* slot = lineTransform.get()) goal_.headFor(agent, slot->transform().position());
}

void CustomerGoingCashbox::onStateUpdate(engine::StateMachine& machine) {
    // The slot is looked up afresh at each update, but the index stays the one JoinQueue returned.
    if (const CashBoxController* box = CashBoxController::instance) lineTransform = box->LineSlot(order);
    const engine::NavAgent* a = agent.get();
    if (!a) return;
    if (const engine::SceneObject* slot = lineTransform.get()) {
        goal_.headFor(agent, slot->transform().position());
    } else if (!stoodStill_) {
        // More customers than slots (or no cash box): it waits where it is rather than walking on.
        goal_.standStill(agent);
        // Once is enough: standing still sets a new destination each time, and repeating it could
        // keep the path pending, so Arrived would not turn true.
        stoodStill_ = true;
    }
    if (AgentGoal::Arrived(*a)) {
        goal_.standStill(agent);
        machine.setBool(TagManager::WALKING_BOOL_ANIM, false);
    }
}

void CustomerGoingCashbox::onStateExit(engine::StateMachine&) {
    goal_.standStill(agent);
    CustomerController* customer = _customerController.get();
    if (!customer) return;
    if (CashBoxController* box = CashBoxController::instance) {
        // ReachTheLine must stay first in this condition, since the customer joins the line
        // through it even when the tutorial is already done. It returns 1, 2, 3 as customers
        // gather, and the third passes the test.
        if (box->ReachTheLine(customer) > kLineForTutorial && !SavedProgress::has(SaveKeys::cashbox_tut)) {
            SavedProgress::mark(SaveKeys::cashbox_tut);
            if (TutorialController* tutorial = TutorialController::instance)
                TutorialController::SetOn(tutorial->LR_CashboxShow, true);
        }
    }
    customer->isMoneyCollectable = true;
}

}  // namespace game
