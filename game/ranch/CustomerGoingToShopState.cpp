/*
 * Leads a customer round its waypoint loop until it has an animal. GoToNextPoint assigns one
 * waypoint at a time and counts them; past a set number it opens the customer to pens, whose
 * volumes then trigger CustomerController. That component raises isBoughtAnimal, which the update
 * here passes to the state machine.
 */
#include "game/ranch/CustomerGoingToShopState.h"

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/TagManager.h"
#include "game/ranch/CustomerController.h"

namespace game {

namespace {

constexpr float kWaypointReached = 0.5f;  // metres of walk left at which the next waypoint is taken
constexpr int kPointsBeforeBuying = 3;    // waypoints assigned before pens count

}  // namespace

void CustomerGoingToShopState::onStateEnter(engine::StateMachine& machine) {
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    _customerController = machine.object().getComponentInParent<CustomerController>();
    if (const CustomerController* customer = _customerController.get()) fenchDestinations = customer->fenchDestinations;
    GoToNextPoint(machine);
}

void CustomerGoingToShopState::onStateUpdate(engine::StateMachine& machine) {
    const engine::NavAgent* a = agent.get();
    // While the path is pending the walk left says nothing about the new waypoint, so the check
    // waits for it.
    if (a && !a->pathPending() && a->remainingDistanceUpTo(kWaypointReached) < kWaypointReached) GoToNextPoint(machine);
    const CustomerController* customer = _customerController.get();
    if (customer && customer->isBoughtAnimal) machine.setBool(TagManager::IS_ANIMAL_BOUGHT_BOOL_ANIM, true);
}

void CustomerGoingToShopState::GoToNextPoint(engine::StateMachine& machine) {
    CustomerController* customer = _customerController.get();
    // A loop handed over after the machine started is picked up at the next step.
    if (fenchDestinations.empty() && customer) fenchDestinations = customer->fenchDestinations;
    // Returns before the counter moves, so a customer without a loop is not opened to pens here.
    if (fenchDestinations.empty()) return;
    const int count = static_cast<int>(fenchDestinations.size());
    // destPoint may come from a longer list: 5 with four waypoints becomes 1, a valid index.
    destPoint %= count;
    engine::NavAgent* a = agent.get();
    const engine::SceneObject* point = fenchDestinations[static_cast<std::size_t>(destPoint)].get();
    if (a && point) a->setDestination(point->transform().position());
    // After the last of four points, 3 becomes 0. A waypoint that no longer exists is stepped over
    // and still counts.
    destPoint = (destPoint + 1) % count;
    cycleTime += 1;
    // Counting from 0, the first three waypoints give 1 to 3 and the fourth gives 4, so the pens
    // open as it sets off for the fourth.
    if (cycleTime > kPointsBeforeBuying) {
        machine.setBool(TagManager::WALKING_BOOL_ANIM, true);
        if (customer) customer->OpenToPens();
    }
}

}  // namespace game
