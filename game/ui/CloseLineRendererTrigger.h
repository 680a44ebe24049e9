#pragma once

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"

namespace game {

// The volume at the yard's door: the player passing it switches the door's guide line off and shows
// every drawing the tutorial hid while sending him out.
class CloseLineRendererTrigger : public engine::Component {
protected:
    void onTriggerEnter(engine::Volume& other) override;
};

}  // namespace game
