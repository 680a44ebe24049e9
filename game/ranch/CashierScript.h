#pragma once

#include <vector>

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/Enums.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/MoneyManager.h"

namespace game {

// The cashier's trigger volume at the cash box. When anything tagged "Player" steps in, every customer
// waiting on the line pays at once (a pile of money by the kind of animal it carries, flown onto the
// cash box's money pile) and, 0.22 s later, all of them are sent to the exit.
class CashierScript : public engine::Component {
public:
    engine::Ref<CashBoxController> _cashBoxController;  // the cash box in the cashier's parents
    engine::ObjectRef exitPoint;                         // handed to every paid customer
    engine::Ref<MoneyManager> moneyManager;              // the cash box's per-sale money pile

    void describe(engine::FieldVisitor& v) override;

    void CollectAllTheMoney();                       // the whole waiting line pays, then is sent away
    static int AnimalTypeToMoneyAmount(Enums animalType);  // money objects an animal of that kind is worth
    // 0.22 s: "goExit" to the customers just paid; 0.02 s more: they leave the line. Whoever reached the
    // line in between has not paid yet and stays for the next visit.
    engine::Routine GoToEndPoint(std::vector<engine::Ref<CustomerController>> paid);

protected:
    void onCreate() override;
    void onTriggerEnter(engine::Volume& other) override;
};

}  // namespace game
