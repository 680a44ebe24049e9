/*
 * Reacts to a volume being entered by changing the tutorial's guide drawings; other objects, or
 * the lack of a live tutorial, leave them as they are.
 */
#include "game/ui/CloseLineRendererTrigger.h"

#include "engine/scene/SceneObject.h"
#include "game/core/TagManager.h"
#include "game/ui/TutorialController.h"

namespace game {

void CloseLineRendererTrigger::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) return;
    TutorialController::SetOn(tutorial->LR_door, false);
    tutorial->LR_OpenAll();
}

}  // namespace game
