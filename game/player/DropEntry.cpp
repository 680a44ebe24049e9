/*
 * Prepares a drop by collecting handles to the player's droppable parts and hiding two signs; the
 * caller does the dropping.
 */
#include "game/player/DropEntry.h"

#include "engine/scene/SceneObject.h"
#include "game/core/IDropable.h"
#include "game/player/AnimalCatcher.h"

namespace game {

std::vector<engine::ComponentRefBase> DropEntry::Begin(engine::SceneObject& player, engine::SceneObject* horseSign) {
    std::vector<engine::ComponentRefBase> dropables;
    // All components are fetched and the cast picks out those that implement IDropable, so their
    // hierarchy order is kept.
    for (engine::Component* part : player.getComponentsInChildren<engine::Component>())
        if (dynamic_cast<IDropable*>(part)) dropables.push_back(part->refBase());
    if (auto* catcher = player.getComponentInChildren<AnimalCatcher>(true))
        if (engine::SceneObject* label = catcher->maxWriting.get()) label->setActive(false);
    if (horseSign) horseSign->setActive(false);
    return dropables;
}

}  // namespace game
