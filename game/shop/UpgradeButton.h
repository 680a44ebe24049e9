#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace game {

// Which level an upgrade button buys.
enum class UpgradeAction { SpeedUpUpgrade, CapacityUpgrade, JumpingUpgrade };

}  // namespace game

namespace engine {

// Scene files name the purchase.
template <>
struct EnumNames<game::UpgradeAction> {
    static constexpr std::string_view names[] = {"SpeedUpUpgrade", "CapacityUpgrade", "JumpingUpgrade"};
};

}  // namespace engine

namespace game {

// Scene data that ties the button on its object to one purchase of the live upgrade panel, so the
// panel's buttons are laid out in scene files rather than wired in code.
class UpgradeButton : public engine::Component {
public:
    UpgradeAction action = UpgradeAction::SpeedUpUpgrade;  // what a click buys

    void describe(engine::FieldVisitor& v) override;

    void Perform();  // runs the purchase on UpgradeSystem::instance; nothing without one

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
