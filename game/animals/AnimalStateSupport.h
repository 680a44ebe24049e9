#pragma once

#include "engine/nav/NavAgent.h"
#include "engine/scene/Handle.h"

namespace game {

// Stops a running agent where it stands (its destination becomes its own position); an agent that is
// switched off, as a carried animal's is, is left alone.
void StandStill(const engine::Ref<engine::NavAgent>& agent);

}  // namespace game
