#include "game/sheriff/SheriffController.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalSpawner.h"
#include "game/player/PlayerStackController.h"
#include "game/shop/UpgradeSystem.h"
#include "game/ui/UIManager.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {
constexpr float kBeforeCheck = 0.75f;  // the badge comes a moment after the outlaw has landed
constexpr float kLockUp = 10.0f;       // the outlaws stand in the pen this long before they are taken away
constexpr float kUntilNext = 120.0f;   // then the field waits two minutes for a new one
}  // namespace

void SheriffController::describe(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("star", star);
    v.field("daltonPref", daltonPref);
}

void SheriffController::onCreate() { dropAnimalPlaceTrigger = object().getComponent<DropAnimalPlaceTrigger>(); }

engine::Routine SheriffController::CheckIsThereDalton() {
    co_await engine::seconds(kBeforeCheck);
    const DropAnimalPlaceTrigger* pen = dropAnimalPlaceTrigger.get();
    // Every outlaw of a hand-in runs its own check: each shows the badge, and the first one to get
    // there locks all of them away, so a later check of the same hand-in may find the pen empty.
    if (pen && !pen->fenchAnimalList.empty()) {
        if (UIManager* ui = UIManager::Instance) ui->SherifRozetCollected();
        SoundCues::play(scene(), "badge");
        if (PlayerStackController* stack = PlayerStackController::Instance) stack->hasSherifStar = true;
        co_await engine::seconds(kLockUp);
        if (DropAnimalPlaceTrigger* still = dropAnimalPlaceTrigger.get())
            for (const engine::ObjectRef& outlaw : still->TakeOutAll())
                if (engine::SceneObject* o = outlaw.get()) scene().destroy(*o);
    }
    co_await engine::seconds(kUntilNext);
    if (UpgradeSystem* upgrades = UpgradeSystem::instance) startRoutine(upgrades->SerifAcKapa());
    SendOutNewDalton();
}

void SheriffController::SendOutNewDalton() { AnimalSpawner::SpawnNearRandomPoint(scene(), daltonPref, true); }

}  // namespace game
