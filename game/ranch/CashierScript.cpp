#include "game/ranch/CashierScript.h"

#include <string_view>
#include <vector>

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/ranch/CustomerController.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {

constexpr std::string_view kGoExitTrigger = "goExit";
constexpr float kSendAwayDelay = 0.22f;
constexpr float kClearLineDelay = 0.02f;

}  // namespace

void CashierScript::describe(engine::FieldVisitor& v) {
    v.field("exitPoint", exitPoint);
    v.field("moneyManager", moneyManager);
}

void CashierScript::onCreate() { _cashBoxController = object().getComponentInParent<CashBoxController>(); }

void CashierScript::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    CollectAllTheMoney();
    if (SavedProgress::has(SaveKeys::cashbox_tut1)) return;
    SavedProgress::mark(SaveKeys::cashbox_tut1);
    // From now on the cash-box guide line points at the money pile to pick up.
    TutorialController* tutorial = TutorialController::instance;
    MoneyManager* pile = moneyManager.get();
    if (!tutorial || !pile) return;
    if (LinePositions* line = tutorial->LR_CashboxShow.get()) line->pos1 = &pile->object();
}

void CashierScript::CollectAllTheMoney() {
    CashBoxController* cashBox = _cashBoxController.get();
    if (!cashBox || cashBox->customerOnTheLine.empty()) return;
    MoneyManager* pile = moneyManager.get();
    // A copy: nothing here changes the line, but the payments must not depend on that.
    const std::vector<engine::Ref<CustomerController>> line = cashBox->customerOnTheLine;
    for (const engine::Ref<CustomerController>& ref : line) {
        CustomerController* customer = ref.get();
        if (!customer) continue;
        customer->exitPoint = exitPoint;
        if (!pile) continue;
        // Started on the cashier: every payment runs side by side, laying its own objects 0.1 s apart.
        const engine::ObjectRef from = customer->animalCarryPos ? customer->animalCarryPos : customer->object().ref();
        startRoutine(pile->MoneyEarned(from, AnimalTypeToMoneyAmount(customer->myAnimalType)));
    }
    SoundCues::playAt(scene(), "customerPay", transform().position());
    startRoutine(GoToEndPoint(line));
}

int CashierScript::AnimalTypeToMoneyAmount(Enums animalType) {
    switch (animalType) {
        case Enums::Sheep: return 15;
        case Enums::Cow: return 25;
        case Enums::Turkey: return 20;
        case Enums::Moose: return 40;
        case Enums::GoldenAnimal: return 20;
        case Enums::Dalton: return 25;
        case Enums::kirpi: return 50;
        case Enums::antilop: return 55;
        case Enums::bizon: return 60;
        case Enums::bear: return 65;
        default: return 10;  // `random`, and any number a newer kind might carry
    }
}

engine::Routine CashierScript::GoToEndPoint(std::vector<engine::Ref<CustomerController>> paid) {
    co_await engine::seconds(kSendAwayDelay);
    // Only those who paid go: sending away someone who reached the line after the payments began would
    // let an animal walk off unpaid.
    for (const engine::Ref<CustomerController>& ref : paid) {
        CustomerController* customer = ref.get();
        if (!customer) continue;
        if (engine::StateMachine* machine = customer->object().getComponentInChildren<engine::StateMachine>())
            machine->setTrigger(kGoExitTrigger);
    }
    co_await engine::seconds(kClearLineDelay);
    if (CashBoxController* cashBox = _cashBoxController.get()) cashBox->LeaveTheLine(paid);
}

}  // namespace game
