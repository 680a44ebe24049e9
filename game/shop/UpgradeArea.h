#pragma once

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"

namespace game {

// The floor volume of the upgrade area: the player stepping in opens the upgrade panel with fresh
// prices (and, the first time, moves the guide lines on to the door); stepping out closes it.
class UpgradeArea : public engine::Component {
protected:
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;
};

}  // namespace game
