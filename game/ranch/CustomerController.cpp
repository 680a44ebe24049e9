/*
 * Gives a customer its animal, keeps the customers-about count and passes queue moves on to its
 * state machine. Its box volume notices pens once OpenToPens has run; entering a "fench" volume
 * then asks the pen or auction ring for an animal, and TakeAnimal freezes it and starts the carry.
 * The states on the child machine and this component talk through flags: isBoughtAnimal is raised
 * here and read by the walking state. Counting in onStart and uncounting in LeaveCustomerCount are
 * tied together by counted_.
 */
#include "game/ranch/CustomerController.h"

#include "engine/anim/StateMachine.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/Helper.h"
#include "game/core/IAuctionPlace.h"
#include "game/core/TagManager.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace game {

namespace {

constexpr float kCarryFlight = 0.2f;
const glm::vec3 kCarriedEuler{0.0f, 90.0f, -180.0f};  // on its back across the customer's arms

}  // namespace

void CustomerController::describe(engine::FieldVisitor& v) {
    v.field("fenchDestinations", fenchDestinations);
    v.field("isBoughtAnimal", isBoughtAnimal);
    v.field("_animal_On_My_Hand", _animal_On_My_Hand);
    v.field("animalCarryPos", animalCarryPos);
    v.field("exitPoint", exitPoint);
    v.field("isMoneyCollectable", isMoneyCollectable);
    v.field("agent", agent);
    v.field("isAuctionMAN", isAuctionMAN);
    v.field("oneTime", oneTime);
    v.field("isAuctionCustomer", isAuctionCustomer);
    v.field("myAnimalType", myAnimalType);
}

void CustomerController::onCreate() {
    if (!agent) agent = object().getComponent<engine::NavAgent>();
}

// Paired with the removal in onDisable: the handler must not stay registered for a customer that
// is switched off or destroyed.
void CustomerController::onEnable() { Events::OnQueueOrderUpdate.add(this, &CustomerController::MoveForwardInQueue); }

void CustomerController::onDisable() {
    Events::OnQueueOrderUpdate.remove(this, &CustomerController::MoveForwardInQueue);
}

void CustomerController::onStart() {
    // Returning here leaves counted_ false, so LeaveCustomerCount later takes nothing off for a
    // figure that was not added.
    if (isAuctionCustomer || isAuctionMAN) return;
    if (GameManager* manager = GameManager::Instance) {
        manager->customerCount += 1;
        // Raised only when the manager was there to count, so each decrement answers a real
        // increment.
        counted_ = true;
    }
}

void CustomerController::onDestroy() {
    // A customer that goes without reaching the exit (a level load takes it) must not stay counted:
    // the bootstrap outlives the level, and a stale count would soon keep every pen from sending anyone.
    LeaveCustomerCount();
}

void CustomerController::LeaveCustomerCount() {
    if (!counted_) return;
    // Lowered before the manager is looked up, so a second call, such as the one from onDestroy
    // after an earlier leave, cannot subtract the same customer twice.
    counted_ = false;
    if (GameManager* manager = GameManager::Instance) manager->customerCount -= 1;
}

engine::StateMachine* CustomerController::Animator() const {
    return object().getComponentInChildren<engine::StateMachine>(true);
}

void CustomerController::OpenToPens() {
    if (auto* volume = object().getComponent<engine::BoxVolume>()) volume->setEnabled(true);
}

void CustomerController::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(FENCH_TAG) || !oneTime) return;
    engine::ObjectRef animal;
    if (isAuctionCustomer) {
        animal = AnimalFromAuctionPlace(other.object());
    } else {
        DropAnimalPlaceTrigger* pen = other.object().getComponentInParent<DropAnimalPlaceTrigger>();
        // The kind is compared before the pen is asked, because asking may hand over an animal; a
        // cow customer crossing a sheep pen must leave its animals alone.
        if (!pen || pen->AnimalType() != myAnimalType) return;
        animal = pen->GiveTheAnimalToTheCustomer();
    }
    // Nothing promised here (two pens of one kind shared their customers): it walks on and may take one
    // at its next pass.
    if (!animal) return;
    TakeAnimal(animal);
}

// Climbs from the entered object through its parents and tests each component by dynamic_cast for
// the IAuctionPlace interface. The first ring found ends the search even if it hands over nothing,
// so a ring further up is not asked.
engine::ObjectRef CustomerController::AnimalFromAuctionPlace(engine::SceneObject& place) {
    // The ring's place sits on the "fench" volume's object or above it. A ring emptied by an earlier
    // winner gives nothing, and this one walks on with `oneTime` still set.
    for (engine::SceneObject* o = &place; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        for (engine::Component* part : o->getComponents<engine::Component>())
            if (auto* ring = dynamic_cast<IAuctionPlace*>(part)) return ring->GiveTheAnimalToTheCustomer();
    return {};
}

// Both flags change before the flight starts, not when it ends. Otherwise another pen volume
// entered during the flight could give a second animal. The walking state may therefore move on
// while the animal is still in the air.
void CustomerController::TakeAnimal(engine::ObjectRef animal) {
    oneTime = false;
    isBoughtAnimal = true;
    _animal_On_My_Hand = animal;
    MakeAnimalUnmoved(animal);
    if (engine::SceneObject* a = animal.get()) a->setParent(&object(), true);
    startRoutine(MovetoMovingObjectWithRising(animal, animalCarryPos, kCarryFlight, kCarriedEuler));
}

void CustomerController::MakeAnimalUnmoved(engine::ObjectRef animal) {
    engine::SceneObject* a = animal.get();
    if (!a) return;
    if (auto* machine = a->getComponentInChildren<engine::StateMachine>(true)) {
        machine->setBool(TagManager::RUNNING_BOOL_ANIM, false);
        machine->setBool(TagManager::WALKING_BOOL_ANIM, false);
        machine->setTrigger(TagManager::CAPTURED_TRIGGER_ANIM);
    }
    // An agent left on would go on steering the animal while the customer carries it.
    if (auto* animalAgent = a->getComponent<engine::NavAgent>()) animalAgent->setEnabled(false);
    if (auto* controller = a->getComponent<AnimalController>())
        if (engine::SceneObject* coil = controller->halatTopluluk.get()) coil->setActive(true);
}

// The handles and the rotation are taken by value because the routine outlives the call: after the
// first wait, references to the caller's locals would dangle.
engine::Routine CustomerController::MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject,
                                                                 engine::ObjectRef stopPos, float duration,
                                                                 glm::vec3 rotation) {
    // For TakeAnimal this repeats what MakeAnimalUnmoved has done; it matters when an object is
    // passed in that was not frozen first.
    if (engine::SceneObject* o = changePositionObject.get())
        if (auto* objectAgent = o->getComponent<engine::NavAgent>()) objectAgent->setEnabled(false);
    // With the 0.2 s flight TakeAnimal asks for, the animal arrives about 0.25 s after it was
    // taken.
    co_await engine::seconds(0.05f);
    co_await Helper::RisingFlight(changePositionObject, stopPos, duration, rotation);
}

void CustomerController::GoExitPointForAuctionMan(engine::ObjectRef exitPointsd) {
    engine::NavAgent* a = agent.get();
    engine::SceneObject* exit = exitPointsd.get();
    if (a && exit) a->setDestination(exit->transform().position());
}

void CustomerController::MoveForwardInQueue(CustomerController* customer) {
    // The event reaches each enabled customer, not just those in the queue. Here a bool is raised
    // and nothing more; the new slot is not worked out in this handler.
    if (isAuctionMAN || customer == this) return;
    if (engine::StateMachine* machine = Animator()) machine->setBool(TagManager::IS_QUEUE_UPDATED_BOOL_ANIM, true);
}

}  // namespace game
