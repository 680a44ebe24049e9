#pragma once

#include <vector>

#include "engine/scene/Handle.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// What every place that takes animals off the stack does as the player walks in: gathers the droppable
// parts below him (carried animals are his children) for its drop pass, and hides the stack-full signs,
// since the stack is about to shrink.
class DropEntry {
public:
    // The droppable parts below the player, in his hierarchy's order; hides his "MAX" label and the
    // place's own horse sign (either may be absent).
    static std::vector<engine::ComponentRefBase> Begin(engine::SceneObject& player, engine::SceneObject* horseSign);
};

}  // namespace game
