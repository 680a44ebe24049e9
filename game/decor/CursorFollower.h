#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"

namespace game {

// An interface picture (a pointing hand) that hangs 60 units right of and 80 units below the pointer
// on its canvas, wherever the pointer last was.
class CursorFollower : public engine::Component {
public:
    engine::Ref<engine::Canvas> parentCanvas;  // the canvas in whose plane it follows the pointer

    static constexpr glm::vec2 kOffset{60.0f, -80.0f};  // from the pointer, canvas units

    void describe(engine::FieldVisitor& v) override;

protected:
    void onTick(float dt) override;
};

}  // namespace game
