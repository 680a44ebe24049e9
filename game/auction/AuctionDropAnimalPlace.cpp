#include "game/auction/AuctionDropAnimalPlace.h"

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "game/auction/AuctionController.h"
#include "game/core/IDropable.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/player/DropEntry.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"

namespace game {

namespace {

constexpr float kDropInterval = 0.15f;

// The landing gives an animal its legs back as a pen's does: its agent on, its machine free to wander.
// The ring's rail is neither solid nor cut out of the walkable ground (the cowboy walks in over it),
// so a wandering animal would cross it; here it stands until its buyer lifts it.
void KeepStanding(engine::SceneObject& animal) {
    if (auto* agent = animal.getComponent<engine::NavAgent>(); agent && agent->enabled()) agent->setEnabled(false);
    if (auto* machine = animal.getComponentInChildren<engine::StateMachine>(true)) {
        machine->setBool(TagManager::WALKING_BOOL_ANIM, false);
        machine->setBool(TagManager::RUNNING_BOOL_ANIM, false);
    }
}

}  // namespace

void AuctionDropAnimalPlace::describe(engine::FieldVisitor& v) {
    v.field("dropPosition", dropPosition);
    v.field("animalType", animalType);
    v.field("maxForHorse", maxForHorse);
}

void AuctionDropAnimalPlace::onCreate() { _auctionController = object().getComponent<AuctionController>(); }

void AuctionDropAnimalPlace::onTick(float) {
    for (const engine::ObjectRef& animal : AuctionAnimalList)
        if (engine::SceneObject* a = animal.get()) KeepStanding(*a);
}

void AuctionDropAnimalPlace::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG) || !oneTime) return;
    oneTime = false;
    const PlayerStackController* stack = PlayerStackController::Instance;
    // Empty-handed: the ring stays shut until the player steps out and back in.
    if (!stack || stack->itemsOnPlayer.empty()) return;

    startRoutine(DropAllChildren(DropEntry::Begin(other.object(), maxForHorse.get())));
    SavedProgress::mark(SaveKeys::GoldenAnimalTutorial);
    if (TutorialController* tutorial = TutorialController::instance) TutorialController::SetOn(tutorial->LR_AuctionBase, false);
}

void AuctionDropAnimalPlace::onTriggerExit(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    oneTime = true;
    if (AuctionController* auction = _auctionController.get()) auction->ReleaseSaleView();
}

engine::ObjectRef AuctionDropAnimalPlace::GiveTheAnimalToTheCustomer() {
    // An animal removed from the level meanwhile is passed over: a winner never walks off empty-handed
    // while a live one still stands in the ring.
    while (!AuctionAnimalList.empty()) {
        const engine::ObjectRef animal = AuctionAnimalList.back();
        AuctionAnimalList.pop_back();
        if (animal) return animal;
    }
    return {};
}

engine::Routine AuctionDropAnimalPlace::DropAllChildren(std::vector<engine::ComponentRefBase> dropables) {
    for (const engine::ComponentRefBase& ref : dropables) {
        engine::Component* base = ref.getBase();
        auto* part = dynamic_cast<IDropable*>(base);
        const PlayerStackController* stack = PlayerStackController::Instance;
        // Only what is still carried: a pen may have taken it while the player crossed both volumes.
        const bool carried = base && stack && stack->Carries(base->object().ref());
        if (part && carried && part->MyType() == animalType && part->Dropped(dropPosition, animalType)) {
            AuctionAnimalList.push_back(base->object().ref());
            if (AuctionController* auction = _auctionController.get()) {
                auction->SetTheAnimal(AuctionAnimalList.front(), AuctionAnimalList);
                auction->AuctionStarted();
            }
        }
        co_await engine::seconds(kDropInterval);
    }
    oneTime = true;
}

}  // namespace game
