#pragma once

// The first level as the whole-game benchmarks play it: a player well into it, every zone bought, and
// pens kept stocked so that customers keep coming.
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalSpawner.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/shop/BuyAuctionAreae.h"

namespace busy_ranch {

// Into the attached store: every kind may be lassoed and six carried, and the whole chain of zones
// is bought (every pen open, the hand at the till, the pasture behind the wall).
inline void buyWholeLevel() {
    game::SavedProgress::set(game::SaveKeys::gameLevel, 9);
    game::SavedProgress::set(game::SaveKeys::capacity, 6);
    for (const char* zone : {"sheep", "turkey", "hiredHand1", "cow", "moose", "animal5", "sheriff", "horse", "antelope",
                             "expand", "bison", "bear", "auctionArea"}) {
        game::SavedProgress::mark(game::SaveKeys::buyZone(zone));
    }
    game::SavedProgress::mark(game::SaveKeys::saveexpand);
}

// A busy ranch needs more animals in the pens than one bot can rope: while fewer than `customers`
// customers are about, each open pen that is empty gets one animal, handed over the way a drop pass
// hands it (carried, then dropped), so the pens keep sending customers. Called every two seconds.
inline void topUpPens(engine::Scene& scene, int customers = 17) {
    game::PlayerStackController* stack = game::PlayerStackController::Instance;
    if (!stack || !game::GameManager::Instance || game::GameManager::Instance->customerCount >= customers) return;
    for (game::DropAnimalPlaceTrigger* pen : scene.findComponents<game::DropAnimalPlaceTrigger>()) {
        game::AnimalSpawner* spawner = pen->animalSpawner.get();
        if (pen->isSherifPlace || !spawner) continue;
        if (pen->fenchAnimalList.size() + pen->fenchAnimalListForCustomer.size() < 1) {
            engine::SceneObject* made = scene.instantiate(spawner->animalToCreate, pen->transform().position());
            auto* animal = made ? made->getComponent<game::AnimalController>() : nullptr;
            if (!animal) continue;
            animal->isAnimalinList = true;
            // Onto the stack with its slot, as a finished catch leaves it, so that the drop's step down
            // leaves the marker where the bot's own catches expect it.
            stack->Push(made->ref());
            stack->raiseMarker(stack->isHorsePlayer);
            if (animal->Dropped(pen->dropPosition, pen->AnimalType())) pen->TakeIn(made->ref());
        }
    }
}

// The auction area, bought long ago, let its golden animal loose once, when it was bought: a ranch
// restored with the area open has none, and a bot serving a line of customers never walks far for
// one. Puts the kind the area lets loose on the cowboy's back as a finished catch leaves it (its
// volume and agent off, untagged, below him, on the stack at the marker), so that the bot carries it
// to the ring. Returns it, or null on a level without the area or with no room on the stack.
inline engine::SceneObject* handGoldenAnimal(engine::Scene& scene, engine::SceneObject& cowboy) {
    const auto* area = scene.findComponent<game::BuyAuctionAreae>(true);
    game::PlayerStackController* stack = game::PlayerStackController::Instance;
    if (!area || !stack || stack->isFull()) return nullptr;
    const engine::SceneObject* marker = stack->activeMarker().get();
    engine::SceneObject* made = scene.instantiate(area->animalBukelemon, marker ? marker->transform().position()
                                                                                : cowboy.transform().position());
    auto* animal = made ? made->getComponent<game::AnimalController>() : nullptr;
    if (!animal) return nullptr;
    animal->isAnimalinList = true;
    animal->targetPlayer = cowboy.ref();
    if (auto* box = made->getComponent<engine::BoxVolume>()) box->setEnabled(false);
    if (auto* agent = made->getComponent<engine::NavAgent>()) agent->setEnabled(false);
    made->setTag("Untagged");
    made->setParent(&cowboy, true);
    stack->Push(made->ref());
    stack->raiseMarkerFor(stack->isHorsePlayer, *made);
    return made;
}

}  // namespace busy_ranch
