#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/ranch/CustomerController.h"

namespace game {

// The cash box's queue: the slots on the ground and the customers walking to and standing at them.
// A customer's slot is its index in `customerControllers` when it starts walking to the line or moving
// up; `customerOnTheLine` is who the cashier makes pay. Customers and the cashier read both lists and
// change them only through the verbs below.
class CashBoxController : public engine::Component {
public:
    static CashBoxController* instance;  // the live cash box; set when created, cleared when destroyed

    std::vector<engine::ObjectRef> customerLineOrders;                 // queue slots, slot 0 the front
    std::vector<engine::Ref<CustomerController>> customerControllers;  // in the queue, in arrival order; read-only
    std::vector<engine::Ref<CustomerController>> customerOnTheLine;    // at their slot, waiting to pay; read-only

    void describe(engine::FieldVisitor& v) override;

    // The slot at `order`, or empty when there are not that many slots.
    engine::ObjectRef LineSlot(int order) const;
    // Index of `customer` in `customerControllers` (the first equal entry), or -1.
    int OrderOf(const CustomerController* customer) const;

    // `customer` joins the back of the queue; returns its place there, which is its slot.
    int JoinQueue(CustomerController* customer);
    // `customer` leaves the queue (its first entry); everyone behind moves one place up. Not in it: nothing.
    void LeaveQueue(const CustomerController* customer);
    // `customer` stands at its slot and waits to pay; returns how many wait now, it included.
    std::size_t ReachTheLine(CustomerController* customer);
    // Those in `paid` leave the line, and so does anyone gone meanwhile; the others wait on in their order.
    void LeaveTheLine(const std::vector<engine::Ref<CustomerController>>& paid);

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};

}  // namespace game
