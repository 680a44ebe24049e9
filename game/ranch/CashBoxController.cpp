/*
 * Holds two separate lists of customers: places in the queue, where the index picks the slot, and
 * those standing at their slot waiting to pay. JoinQueue and ReachTheLine append to them,
 * LeaveQueue and LeaveTheLine remove from them. Leaving one list does not touch the other, so a
 * customer on both needs both calls.
 */
#include "game/ranch/CashBoxController.h"

#include <algorithm>

namespace game {

CashBoxController* CashBoxController::instance = nullptr;

void CashBoxController::describe(engine::FieldVisitor& v) { v.field("customerLineOrders", customerLineOrders); }

void CashBoxController::onCreate() { instance = this; }

// Both lists start empty here, so a customer that joined before this ran would lose its place.
void CashBoxController::onStart() {
    customerControllers.clear();
    customerOnTheLine.clear();
}

void CashBoxController::onDestroy() {
    // Another cash box created since may have taken over `instance`; destroying this one must not
    // clear that.
    if (instance == this) instance = nullptr;
}

engine::ObjectRef CashBoxController::LineSlot(int order) const {
    if (order < 0 || order >= static_cast<int>(customerLineOrders.size())) return {};
    return customerLineOrders[static_cast<std::size_t>(order)];
}

int CashBoxController::OrderOf(const CustomerController* customer) const {
    const auto it = std::find_if(customerControllers.begin(), customerControllers.end(),
                                 [customer](const engine::Ref<CustomerController>& c) { return c.get() == customer; });
    return it == customerControllers.end() ? -1 : static_cast<int>(it - customerControllers.begin());
}

int CashBoxController::JoinQueue(CustomerController* customer) {
    customerControllers.emplace_back(customer);
    return static_cast<int>(customerControllers.size()) - 1;
}

void CashBoxController::LeaveQueue(const CustomerController* customer) {
    const int order = OrderOf(customer);
    // With A, B, C queued, B leaving moves C from 2 to 1; an index read earlier is then out of
    // date.
    if (order >= 0) customerControllers.erase(customerControllers.begin() + order);
}

std::size_t CashBoxController::ReachTheLine(CustomerController* customer) {
    customerOnTheLine.emplace_back(customer);
    return customerOnTheLine.size();
}

void CashBoxController::LeaveTheLine(const std::vector<engine::Ref<CustomerController>>& paid) {
    std::erase_if(customerOnTheLine, [&paid](const engine::Ref<CustomerController>& waiting) {
        return !waiting || std::find(paid.begin(), paid.end(), waiting) != paid.end();
    });
}

}  // namespace game
