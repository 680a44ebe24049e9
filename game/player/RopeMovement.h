#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// The thrown rope: flies from the lasso hand onto the animal along the rising arc in 0.2 s, following
// the animal as it moves, then shows the animal's rope coil and switches itself off.
class RopeMovement : public engine::Component {
public:
    void Setup(engine::ObjectRef stopPos);  // starts the flight onto `stopPos`
    // The rope's own rising arc: no wait, follows the target, turns its local rotation toward `rotation`.
    engine::Routine MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject, engine::ObjectRef stopPos,
                                                 float duration, glm::vec3 rotation);
};

}  // namespace game
