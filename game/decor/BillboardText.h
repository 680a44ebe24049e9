#pragma once

#include "engine/scene/Component.h"

namespace game {

// A label over the level that always turns its face to the camera, standing upright: its forward axis
// points at the main camera, with world up as up.
class BillboardText : public engine::Component {
protected:
    void onTick(float dt) override;
};

}  // namespace game
