/*
 * Moves the rider model between places in its parent's space and keeps the carried stack's riding
 * flag equal to whether this component is enabled. Mounting is a single hop and dismounting two in
 * a row, all run by the same arc routine, which waits, reads where the rider stands and then
 * follows the goal as it moves.
 */
#include "game/player/PlayerWithHorseController.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "game/core/Helper.h"
#include "game/player/PlayerStackController.h"

namespace game {

namespace {
constexpr float kHopOnTime = 0.4f;
constexpr float kHopOffStepTime = 0.2f;
constexpr float kHopOnWait = 0.25f;
constexpr float kHopOffWait = 0.01f;
constexpr std::string_view kHopOffTrigger = "attaninme";
}  // namespace

void PlayerWithHorseController::describe(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("stopPos", stopPos);
    v.field("stopPosAttaninme", stopPosAttaninme);
    v.field("stopPosAttaninme2", stopPosAttaninme2);
    v.field("anim", anim);
}

void PlayerWithHorseController::onEnable() {
    HopIntoTheSaddle();
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->isHorsePlayer = true;
}

// The first mount hops twice side by side; both follow the same saddle and end together.
void PlayerWithHorseController::onStart() { HopIntoTheSaddle(); }

void PlayerWithHorseController::onDisable() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->isHorsePlayer = false;
}

void PlayerWithHorseController::HopIntoTheSaddle() {
    startRoutine(MovetoMovingObjectWithRising(player, stopPos, kHopOnTime, glm::vec3(0.0f), false));
}

engine::Routine PlayerWithHorseController::HopOffFromHorse() {
    if (engine::StateMachine* m = anim.get()) m->setTrigger(kHopOffTrigger);
    startRoutine(MovetoMovingObjectWithRising(player, stopPosAttaninme2, kHopOffStepTime, glm::vec3(0.0f), true));
    co_await engine::seconds(kHopOffStepTime);
    startRoutine(MovetoMovingObjectWithRising(player, stopPosAttaninme, kHopOffStepTime, glm::vec3(0.0f), true));
}

// The parameter stopPos hides the member of that name. Handles are taken by value, so they outlive
// the caller across each wait.
engine::Routine PlayerWithHorseController::MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject,
                                                                        engine::ObjectRef stopPos, float duration,
                                                                        glm::vec3 rotation, bool atiniyormu) {
    co_await engine::seconds(atiniyormu ? kHopOffWait : kHopOnWait);
    // Looked up only after the wait, as either object may have gone meanwhile; the start place is
    // also read here, where an earlier hop has left the rider.
    engine::SceneObject* o = changePositionObject.get();
    engine::SceneObject* goal = stopPos.get();
    if (!o || !goal) co_return;
    // Local positions, so the hop rides along with the horse while it moves: the rider model and its
    // places are children of the riding cowboy.
    const glm::vec3 start = o->transform().localPosition();
    const glm::vec3 startOffset = Helper::RisingArcStartOffset(start, goal->transform().localPosition());
    const glm::quat fromRotation = o->transform().localRotation();
    const glm::quat toRotation = engine::angles::fromEuler(rotation);
    // The goal is read anew at each step while the start and arc offset stay fixed. The step ends
    // early if either object goes, which keeps the dereferences valid.
    co_await engine::timedStep(engine::whileAlive(changePositionObject, stopPos), duration, [&](float t) {
        const glm::vec3 end = stopPos->transform().localPosition();
        changePositionObject->transform().setLocalPosition(Helper::RisingArcPoint(start, end, startOffset, t));
        changePositionObject->transform().setLocalRotation(glm::slerp(fromRotation, toRotation, t));
    });
}

}  // namespace game
