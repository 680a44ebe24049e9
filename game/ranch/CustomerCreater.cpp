/*
 * Turns new animals in a pen into customers. A repeating look at the pen starts a batch routine,
 * which has the pen promise its new animals, then spawns that many customers one after another and
 * hands each its kind and waypoints. The brake is GameManager's customerCount, which customers
 * raise themselves in onStart, so spawners share one limit.
 */
#include "game/ranch/CustomerCreater.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/ranch/CustomerController.h"

namespace game {

void CustomerCreater::describe(engine::FieldVisitor& v) {
    v.field("customerPrefab", customerPrefab);
    v.field("fenchDestinationList", fenchDestinationList);
}

glm::vec3 CustomerCreater::SpawnPosition() { return {-16.14f, 0.0f, -23.95f}; }

void CustomerCreater::onCreate() { _dropAnimalPlaceTrigger = object().getComponent<DropAnimalPlaceTrigger>(); }

// The static empty list gives the returned reference something to refer to when the pen is gone;
// otherwise the reference is to the pen's own list.
const std::vector<engine::ObjectRef>& CustomerCreater::fenchAnimal() const {
    static const std::vector<engine::ObjectRef> none;
    const DropAnimalPlaceTrigger* pen = _dropAnimalPlaceTrigger.get();
    return pen ? pen->fenchAnimalList : none;
}

// The beat follows the pen's switch rather than its first start: a pen switched off and on again (a
// replayed buy-zone chain) keeps sending customers.
void CustomerCreater::onEnable() {
    // The repeating call first fires after CreateInterval, so this one makes the first look
    // immediate.
    CreateCustomer();
    beat_ = callRepeating(&CustomerCreater::CreateCustomer, CreateInterval, CreateInterval);
}

void CustomerCreater::onDisable() { stopRoutine(beat_); }

void CustomerCreater::CreateCustomer() {
    if (!_dropAnimalPlaceTrigger) return;
    // Without the bootstrap nobody is counted, so nothing holds the pen back.
    const int about = GameManager::Instance ? GameManager::Instance->customerCount : 0;
    // With 18 about a batch still starts, with 19 it does not; the batch size is not weighed. A
    // pen whose animals are all promised already also passes, and its batch then has nobody to
    // send.
    if (about <= MaxCustomersAbout && !fenchAnimal().empty()) startRoutine(CreateCustomerByOrder());
}

engine::Routine CustomerCreater::CreateCustomerByOrder() {
    // Promised before the first wait: a batch of three lasts 6 s, so further looks come while it
    // runs and must not count the same animals again.
    const std::size_t n = CoppyList();
    for (std::size_t i = 0; i < n; ++i) {
        co_await engine::seconds(CustomerInterval);
        engine::SceneObject* customer = scene().instantiate(customerPrefab, SpawnPosition());
        if (!customer) continue;
        if (auto* controller = customer->getComponent<CustomerController>()) {
            if (const DropAnimalPlaceTrigger* pen = _dropAnimalPlaceTrigger.get())
                controller->myAnimalType = pen->AnimalType();
            controller->fenchDestinations = fenchDestinationList;
        }
    }
}

std::size_t CustomerCreater::CoppyList() {
    DropAnimalPlaceTrigger* pen = _dropAnimalPlaceTrigger.get();
    return pen ? pen->PromiseNewAnimals() : 0;
}

}  // namespace game
