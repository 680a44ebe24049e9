#include "game/ranch/CashBoxController.h"

#include <algorithm>

namespace game {

CashBoxController* CashBoxController::instance = nullptr;

void CashBoxController::describe(engine::FieldVisitor& v) { v.field("customerLineOrders", customerLineOrders); }

void CashBoxController::onCreate() { instance = this; }

void CashBoxController::onStart() {
    customerControllers.clear();
    customerOnTheLine.clear();
}

void CashBoxController::onDestroy() {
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

}  // namespace game
