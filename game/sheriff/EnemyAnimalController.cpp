#include "game/sheriff/EnemyAnimalController.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "game/core/Helper.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {
constexpr float kLinger = 0.15f;       // how long a player may stand beside a guard
constexpr float kThrow = 0.3f;         // the flight back to the entry point
constexpr float kAfterThrow = 0.1f;

PlayerMovement* movementOf(const engine::SceneObject& player) { return player.getComponentInParent<PlayerMovement>(); }
}  // namespace

void EnemyAnimalController::describe(engine::FieldVisitor& v) { v.field("caveEntryPos", caveEntryPos); }

void EnemyAnimalController::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    CatchingPlayerCorotine = startRoutine(StartCatchingPlayer(other.object().ref()));
}

void EnemyAnimalController::onTriggerExit(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    if (PlayerMovement* movement = movementOf(other.object())) movement->setEnabled(true);
    stopRoutine(CatchingPlayerCorotine);
}

engine::Routine EnemyAnimalController::StartCatchingPlayer(engine::ObjectRef player) {
    co_await engine::timedStep(kLinger, {});
    engine::SceneObject* who = player.get();
    if (!who) co_return;
    if (PlayerMovement* movement = movementOf(*who)) movement->setEnabled(false);
    // The throw runs on the guard's own component, so stopping the catch never strands it half-way.
    startRoutine(Helper::MovetoMovingObjectWithRising(player, caveEntryPos, kThrow, glm::vec3(0.0f)));
    co_await engine::seconds(kAfterThrow);
}

}  // namespace game
