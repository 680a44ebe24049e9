#include "game/shop/HireMeWalkingToCashBox.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/shop/HireMeController.h"

namespace game {

namespace {

constexpr std::string_view kAtCashBoxTrigger = "gocash";
// An agent with no stopping distance halts 2 cm short of its goal; that still counts as there.
constexpr float kLeastStop = 0.05f;

}  // namespace

void HireMeWalkingToCashBox::onStateEnter(engine::StateMachine& machine) {
    hireMeController = machine.object().getComponentInParent<HireMeController>();
    agent = machine.object().getComponentInParent<engine::NavAgent>();
    goal_.forget();
    headForCashBox();
}

void HireMeWalkingToCashBox::onStateUpdate(engine::StateMachine& machine) {
    // Asked again only when the cash box has moved: a fresh destination every frame would keep the
    // path pending, and a pending path never reads as arrived.
    headForCashBox();
    const engine::NavAgent* a = agent.get();
    // An agent with no destination (it could not be given one yet) reads no walk left: not arrived.
    if (!a || !a->isActiveAndEnabled() || a->pathPending() || !a->hasPath()) return;
    const float stop = std::max(a->stoppingDistance, kLeastStop);
    if (a->remainingDistanceUpTo(stop) <= stop) machine.setTrigger(kAtCashBoxTrigger);
}

void HireMeWalkingToCashBox::onStateExit(engine::StateMachine&) {
    goal_.standStill(agent);
    if (engine::NavAgent* a = agent.get()) a->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void HireMeWalkingToCashBox::headForCashBox() {
    const HireMeController* controller = hireMeController.get();
    if (!controller) return;
    if (const engine::SceneObject* cashBox = controller->cashboxTransform.get())
        goal_.headFor(agent, cashBox->transform().position());
}

}  // namespace game
