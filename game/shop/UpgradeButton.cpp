/*
 * Subscribes to the click of the button on its own object while enabled, and passes each click to
 * the purchase chosen by action.
 */
#include "game/shop/UpgradeButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/shop/UpgradeSystem.h"

namespace game {

void UpgradeButton::describe(engine::FieldVisitor& v) { v.field("action", action); }

void UpgradeButton::onEnable() {
    if (engine::Button* button = object().getComponent<engine::Button>()) button->onClick.add(this, &UpgradeButton::Perform);
}

void UpgradeButton::onDisable() {
    if (engine::Button* button = object().getComponent<engine::Button>()) button->onClick.remove(this, &UpgradeButton::Perform);
}

void UpgradeButton::Perform() {
    UpgradeSystem* upgrades = UpgradeSystem::instance;
    if (!upgrades) return;
    // Each purchase checks its own top level and the balance before changing the saved level, so
    // no test is needed here.
    switch (action) {
        case UpgradeAction::SpeedUpUpgrade: upgrades->SpeedUpUpgrade(); break;
        case UpgradeAction::CapacityUpgrade: upgrades->CapacityUpgrade(); break;
        case UpgradeAction::JumpingUpgrade: upgrades->JumpingUpgrade(); break;
    }
}

}  // namespace game
