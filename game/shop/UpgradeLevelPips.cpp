/*
 * Recolours the child images every tick from the level UpgradeSystem reports, keeping no state
 * between ticks.
 */
#include "game/shop/UpgradeLevelPips.h"

#include <cstddef>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/shop/UpgradeSystem.h"

namespace game {

void UpgradeLevelPips::describe(engine::FieldVisitor& v) {
    v.field("upgrade", upgrade);
    v.field("litColor", litColor);
    v.field("unlitColor", unlitColor);
}

int UpgradeLevelPips::Lit() const { return UpgradeSystem::LevelShown(upgrade); }

void UpgradeLevelPips::onTick(float) {
    // LevelShown stays within 0 to 3; a negative value would turn huge in this cast and light
    // every mark.
    const std::size_t lit = static_cast<std::size_t>(Lit());
    engine::Transform& row = transform();
    for (std::size_t i = 0; i < row.childCount(); ++i)
        if (engine::Image* mark = row.child(i).object().getComponent<engine::Image>()) mark->color = i < lit ? litColor : unlitColor;
}

}  // namespace game
