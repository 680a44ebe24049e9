#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "game/shop/UpgradeButton.h"

namespace game {

// A row of marks beside an upgrade's level label, one per level it sells, lit up to the level the
// player has: "Level 1" then reads as one step of three, and the mount's first level, which every
// player starts with, shows as already lit. The marks are the images on this object's children, in
// order; it follows the saved progress while the panel shows.
class UpgradeLevelPips : public engine::Component {
public:
    UpgradeAction upgrade = UpgradeAction::SpeedUpUpgrade;  // whose level it shows
    glm::vec4 litColor{1.0f, 0.78f, 0.2f, 1.0f};             // a level the player has
    glm::vec4 unlitColor{0.42f, 0.24f, 0.0f, 0.3f};          // a level still for sale

    void describe(engine::FieldVisitor& v) override;

    int Lit() const;  // how many marks are lit now

protected:
    void onTick(float dt) override;
};

}  // namespace game
