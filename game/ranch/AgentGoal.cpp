#include "game/ranch/AgentGoal.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

constexpr float kSamePoint = 0.05f;  // metres; slots and exits stand still, so this only filters noise
constexpr float kLeastStop = 0.05f;  // an agent with no stopping distance still halts 2 cm short
constexpr float kNudged = 0.5f;      // metres past the stopping distance a standing agent counts as there
constexpr float kStanding = 0.1f;    // metres per second below which it stands

}  // namespace

bool AgentGoal::headFor(const engine::Ref<engine::NavAgent>& agent, const glm::vec3& point) {
    engine::NavAgent* a = agent.get();
    if (!a || !a->isActiveAndEnabled()) return false;
    if (asked_ && glm::distance(point, point_) < kSamePoint && glm::distance(a->destination(), destination_) < kSamePoint)
        return true;
    if (!a->setDestination(point)) {
        asked_ = false;
        return false;
    }
    asked_ = true;
    point_ = point;
    destination_ = a->destination();
    return true;
}

void AgentGoal::standStill(const engine::Ref<engine::NavAgent>& agent) {
    asked_ = false;
    engine::NavAgent* a = agent.get();
    if (a && a->isActiveAndEnabled()) a->setDestination(a->transform().position());
}

void AgentGoal::forget() { asked_ = false; }

bool AgentGoal::Arrived(const engine::NavAgent& agent) {
    if (agent.pathPending()) return false;
    const float stop = std::max(agent.stoppingDistance, kLeastStop);
    const float left = agent.remainingDistanceUpTo(stop + kNudged);
    if (left <= stop) return true;
    return left <= stop + kNudged && glm::length(agent.velocity()) < kStanding;
}

}  // namespace game
