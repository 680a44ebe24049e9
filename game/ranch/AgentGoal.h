#pragma once

#include <glm/glm.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

// Keeps an agent heading for a point that is named again every frame (a queue slot, the exit). Every
// new destination makes the agent work out its path afresh, and until it has, the walk left reads as
// endless; asked anew every frame it would never read as arrived. So it asks again only when the point
// has moved, or when somebody else has given the agent another destination since.
class AgentGoal {
public:
    // Heads `agent` for `point` unless it is already heading there; false if the agent cannot go there.
    bool headFor(const engine::Ref<engine::NavAgent>& agent, const glm::vec3& point);
    // Stops `agent` where it stands (its destination becomes its own position), as a queue does.
    void standStill(const engine::Ref<engine::NavAgent>& agent);
    void forget();  // the next headFor asks again, whatever it asked before

    // The agent has got where it was heading: its walk left is within its stopping distance, or it has
    // come to a stop just past that (neighbours in a queue nudge each other a little off their spots,
    // and a walk left read as a hair over the stopping distance must still count as there).
    static bool Arrived(const engine::NavAgent& agent);

private:
    bool asked_ = false;
    glm::vec3 point_{0.0f};        // the point last asked for
    glm::vec3 destination_{0.0f};  // where the agent said it was heading right after that
};

}  // namespace game
