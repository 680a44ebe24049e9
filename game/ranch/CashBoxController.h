#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/ranch/CustomerController.h"

namespace game {

// The cash box's queue: the slots on the ground and the customers walking to and standing at them.
// A customer's slot is its index in `customerControllers` when it starts walking to the line or moving
// up; `customerOnTheLine` is who the cashier makes pay.
class CashBoxController : public engine::Component {
public:
    static CashBoxController* instance;  // the live cash box; set when created, cleared when destroyed

    std::vector<engine::ObjectRef> customerLineOrders;                     // queue slots, slot 0 the front
    std::vector<engine::Ref<CustomerController>> customerControllers;      // in the queue, in arrival order
    std::vector<engine::Ref<CustomerController>> customerOnTheLine;        // standing at their slot, waiting to pay

    void describe(engine::FieldVisitor& v) override;

    // The slot at `order`, or empty when there are not that many slots.
    engine::ObjectRef LineSlot(int order) const;
    // Index of `customer` in `customerControllers` (the first equal entry), or -1.
    int OrderOf(const CustomerController* customer) const;

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};

}  // namespace game
