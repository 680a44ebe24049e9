#include "game/ranch/DropAnimalPlaceTrigger.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/camera/CameraController.h"
#include "game/core/IDropable.h"
#include "game/core/ISheriffCheck.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/player/DropEntry.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"

namespace game {

namespace {

constexpr float kDropInterval = 0.15f;

IDropable* dropableOf(const engine::ComponentRefBase& ref) { return dynamic_cast<IDropable*>(ref.getBase()); }

bool isCarried(const engine::Component& part) {
    const PlayerStackController* stack = PlayerStackController::Instance;
    return stack && stack->Carries(part.object().ref());
}

}  // namespace

void DropAnimalPlaceTrigger::describe(engine::FieldVisitor& v) {
    v.field("dropPosition", dropPosition);
    v.field("animalType", animalType);
    v.field("maxForHorse", maxForHorse);
    v.field("isSherifPlace", isSherifPlace);
    v.field("sheriffController", sheriffController);
    v.field("isTutroialBuy", isTutroialBuy);
}

void DropAnimalPlaceTrigger::onCreate() { animalSpawner = object().getComponent<AnimalSpawner>(); }

void DropAnimalPlaceTrigger::onStart() {
    if (isTutroialBuy) startRoutine(Tutorial());
}

void DropAnimalPlaceTrigger::onTriggerStay(engine::Volume& other) {
    const float now = static_cast<float>(scene().clock().time());
    if (!(now - SavedTime > DelayTime) || !other.object().compareTag(TagManager::PLAYER_TAG) || !oneTime) return;
    oneTime = false;
    SavedTime = now;
    const PlayerStackController* stack = PlayerStackController::Instance;
    // Nothing carried: the pen stays blocked until the player steps out and back in.
    if (!stack || stack->itemsOnPlayer.empty()) return;

    startRoutine(DropAllChildren(DropEntry::Begin(other.object(), maxForHorse.get())));
    if (isTutroialBuy) CheckTutoril();
}

void DropAnimalPlaceTrigger::onTriggerExit(engine::Volume& other) {
    if (other.object().compareTag(TagManager::PLAYER_TAG)) oneTime = true;
}

void DropAnimalPlaceTrigger::TakeIn(engine::ObjectRef animal) { fenchAnimalList.push_back(animal); }

std::vector<engine::ObjectRef> DropAnimalPlaceTrigger::TakeOutAll() { return std::exchange(fenchAnimalList, {}); }

ISheriffCheck* DropAnimalPlaceTrigger::sheriffCheck() const {
    engine::SceneObject* sheriff = sheriffController.get();
    if (!sheriff) return nullptr;
    for (engine::Component* c : sheriff->getComponents<engine::Component>())
        if (auto* check = dynamic_cast<ISheriffCheck*>(c)) return check;
    return nullptr;
}

std::size_t DropAnimalPlaceTrigger::PromiseNewAnimals() {
    const std::size_t came = fenchAnimalList.size();
    for (const engine::ObjectRef& animal : fenchAnimalList) {
        const auto& promised = fenchAnimalListForCustomer;
        if (std::find(promised.begin(), promised.end(), animal) == promised.end())
            fenchAnimalListForCustomer.push_back(animal);
    }
    fenchAnimalList.clear();
    return came;
}

engine::ObjectRef DropAnimalPlaceTrigger::GiveTheAnimalToTheCustomer() {
    if (fenchAnimalListForCustomer.empty()) return {};
    const engine::ObjectRef animal = fenchAnimalListForCustomer.back();
    fenchAnimalListForCustomer.pop_back();
    return animal;
}

engine::Routine DropAnimalPlaceTrigger::DropAllChildren(std::vector<engine::ComponentRefBase> dropables) {
    for (const engine::ComponentRefBase& ref : dropables) {
        IDropable* part = dropableOf(ref);
        const bool carried = part && isCarried(*ref.getBase());
        const bool outlaw = carried && part->MyType() == Enums::Dalton;
        // Only what is still on the stack is taken: an animal sold, destroyed or already taken by a pass
        // that started while the player stepped out and back in is skipped, never counted twice.
        if (carried && part->MyType() == animalType) {
            if (part->Dropped(dropPosition, animalType)) {
                TakeIn(ref.getBase()->object().ref());
                if (outlaw && isTutroialBuy) FirstOutlawIn();
            }
            if (!isSherifPlace)
                if (AnimalSpawner* spawner = animalSpawner.get()) spawner->numberOfAnimal -= 1;
        }
        co_await engine::seconds(kDropInterval);
        // Every outlaw the pass found on the stack starts a check of its own: each check sends one new
        // outlaw out, so one per outlaw keeps their number in the field steady.
        if (isSherifPlace && outlaw)
            if (ISheriffCheck* sheriff = sheriffCheck()) startRoutine(sheriff->CheckIsThereDalton());
    }
    co_await engine::seconds(kDropInterval);
    oneTime = true;
}

void DropAnimalPlaceTrigger::CheckTutoril() {
    TutorialController* tutorial = TutorialController::instance;
    if (animalType == Enums::Sheep) {
        if (SavedProgress::has(SaveKeys::tut_koyun)) return;
        if (tutorial && tutorial->currenShipCount > 3) {
            if (CameraController* director = CameraController::instance) startRoutine(director->CamerGoCustomer());
            TutorialController::SetOn(tutorial->LR_sheepBase, false);
            SavedProgress::mark(SaveKeys::tut_koyun);
        } else if (tutorial) {
            tutorial->LR_CloseAll();
            TutorialController::SetOn(tutorial->LR_door, true);
        }
    }
    if (animalType == Enums::Turkey) {
        if (SavedProgress::has(SaveKeys::tut_turkey) || !tutorial) return;
        if (tutorial->currenTurkeyCount <= 1) {
            tutorial->FindTurkeyTutorial();
            return;
        }
        TutorialController::SetOn(tutorial->LR_turkeyBase, false);
        SavedProgress::mark(SaveKeys::tut_turkey);
        if (CameraController* director = CameraController::instance) startRoutine(director->ThirdBuyPlace());
    }
}

// Written when an outlaw has landed in the pen, not when a pass starts: a cowboy who crosses the
// sheriff's pen with only sheep on his back would lock his lasso for a run to a cave no star can open,
// and with the lasso locked no outlaw can be caught to earn one.
void DropAnimalPlaceTrigger::FirstOutlawIn() {
    if (SavedProgress::has(SaveKeys::daltonbirakildi)) return;
    SavedProgress::mark(SaveKeys::auctionAlan);
    if (TutorialController* tutorial = TutorialController::instance) tutorial->SetLRtoCave();
    SavedProgress::mark(SaveKeys::magarayakosuyor);
    SavedProgress::mark(SaveKeys::daltonbirakildi);
}

engine::Routine DropAnimalPlaceTrigger::Tutorial() {
    co_await engine::seconds(0.1f);
    TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) co_return;
    if (!SavedProgress::has(SaveKeys::tut_koyun) && animalType == Enums::Sheep) {
        tutorial->LR_CloseAll();
        TutorialController::SetOn(tutorial->LR_door, true);
        tutorial->FindSheepTutorial();
    }
    if (!SavedProgress::has(SaveKeys::tut_turkey) && animalType == Enums::Turkey) {
        tutorial->LR_CloseAll();
        TutorialController::SetOn(tutorial->LR_upgradeSection, true);
    }
}

}  // namespace game
