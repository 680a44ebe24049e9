/*
 * Shows and hides the panel held by the live UpgradeSystem as player-tagged volumes enter and
 * leave, and moves the tutorial past its upgrade step once, with a saved key as the record.
 */
#include "game/shop/UpgradeArea.h"

#include "engine/scene/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/shop/UpgradeSystem.h"
#include "game/ui/TutorialController.h"

namespace game {

void UpgradeArea::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    if (UpgradeSystem* upgrades = UpgradeSystem::instance) {
        if (engine::SceneObject* panel = upgrades->upgradeUIarea.get()) panel->setActive(true);
        // The balance may have changed since the last visit, so prices, labels and clickability
        // are worked out again on entry.
        upgrades->ChangTextOfMoney();
    }
    // Only the tutorial step is skipped here; the panel is already open.
    if (SavedProgress::has(SaveKeys::upgradealan)) return;
    // Without a tutorial the first visit is not used up, so a level that has one still runs the step.
    TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) return;
    TutorialController::SetOn(tutorial->LR_upgradeSection, false);
    SavedProgress::mark(SaveKeys::upgradealan);
    TutorialController::SetOn(tutorial->LR_door, true);
    tutorial->FindTurkeyTutorial();
}

void UpgradeArea::onTriggerExit(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    if (UpgradeSystem* upgrades = UpgradeSystem::instance)
        if (engine::SceneObject* panel = upgrades->upgradeUIarea.get()) panel->setActive(false);
}

}  // namespace game
