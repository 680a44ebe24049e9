/*
 * Runs one catch at a time, its state held in two flags that change together: oneTime and
 * alreadyIn are both true when idle and both false during a catch. onTriggerStay makes the checks,
 * sets up the slowed walk, lasso, marker fade and target, then hands over to the animal through
 * ICatchable. From there global events drive the pull, the rope and the finish. Finish, exit and
 * disable lead to BackToIdle, which undoes the setup, so whatever a catch's start switches on
 * needs its undoing there.
 */
#include "game/player/AnimalCatcher.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "game/core/Events.h"
#include "game/core/ICatchable.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerStackController.h"
#include "game/player/RopeMovement.h"

namespace game {

namespace {
// Goes into PlayerMovement's speedSlower, a plain multiplier: a speed of 5 becomes 3 while
// catching.
constexpr float kCatchingSpeed = 0.6f;
constexpr float kMarkerAlpha = 0.35f;
constexpr float kMarkerFade = 0.3f;
}  // namespace

void AnimalCatcher::describe(engine::FieldVisitor& v) {
    v.field("anim", anim);
    v.field("red_hunting_materail", red_hunting_materail);
    v.field("kement", kement);
    v.field("playerTransform", playerTransform);
    v.field("throwingRope", throwingRope);
    v.field("maxWriting", maxWriting);
    v.field("vfxCaughtFlash", vfxCaughtFlash);
}

void AnimalCatcher::onCreate() {
    // Trigger callbacks come before the first tick, so the walk is found here, before the zone can
    // start a catch; starting looks again, for a cowboy assembled after the catcher.
    playerMovement = object().getComponentInParent<PlayerMovement>();
}

// Subscribed only while enabled; each add here needs its matching remove in onDisable.
void AnimalCatcher::onEnable() {
    Events::AtmaCekmeTriggerEvent.add(this, &AnimalCatcher::AtmaCekmeTrigger);
    Events::TriggerFinishedEvent.add(this, &AnimalCatcher::TriggerFinished);
    Events::ThrowRopeEvent.add(this, &AnimalCatcher::ThrowRopeFunction);
}

void AnimalCatcher::onStart() {
    playerMovement = object().getComponentInParent<PlayerMovement>();
    SetMarkerAlpha(0.0f);
}

void AnimalCatcher::onDisable() {
    Events::AtmaCekmeTriggerEvent.remove(this, &AnimalCatcher::AtmaCekmeTrigger);
    Events::TriggerFinishedEvent.remove(this, &AnimalCatcher::TriggerFinished);
    Events::ThrowRopeEvent.remove(this, &AnimalCatcher::ThrowRopeFunction);
    // Switched off mid-catch (the cowboy mounts, the level unloads), nothing would ever end the catch:
    // the animal stops being caught and the lasso comes back idle, ready when this cowboy returns.
    if (!oneTime || !alreadyIn) {
        // The handle outlives a finished catch, so the animal is also asked whether it is still
        // being caught before it is stopped.
        if (engine::SceneObject* a = animalTransform.get())
            if (auto* animal = a->getComponent<ICatchable>(); animal && animal->IsBeingCaught())
                animal->StopCatching();
        BackToIdle();
    }
}

void AnimalCatcher::onTriggerStay(engine::Volume& other) {
    // Once this key is saved no catch starts, and the stack-full label stays as it was.
    if (SavedProgress::has(SaveKeys::magarayakosuyor)) return;
    const PlayerStackController* stack = PlayerStackController::Instance;
    if (!stack) return;
    if (stack->isFull()) {
        // Nothing in this class hides the label again; DropEntry::Begin does, when the player
        // walks into a place that takes animals.
        if (engine::SceneObject* label = maxWriting.get()) label->setActive(true);
        return;
    }
    // This callback repeats while a volume stays inside, so the flags keep a running catch from
    // being started again.
    if (!alreadyIn || !other.object().compareTag(TagManager::ANIMAL_TAG) || !oneTime) return;
    ICatchable* animal = other.object().getComponent<ICatchable>();
    if (!animal) return;
    // Equal levels pass: with myLevel 1, an animal of level 1 is caught, while one of level 2 only
    // shows its lock badge.
    if (static_cast<int>(animal->CatchLevel()) > stack->myLevel) {
        if (engine::SceneObject* badge = animal->LockBadge()) badge->setActive(true);
        return;
    }
    if (PlayerMovement* movement = playerMovement.get()) movement->speedSlower = kCatchingSpeed;
    animal->Pick();
    oneTime = false;
    alreadyIn = false;
    animalTransform = &other.object();
    if (engine::SceneObject* lasso = kement.get()) lasso->setActive(true);
    if (engine::StateMachine* m = anim.get()) m->setBool(TagManager::LASSOING_BOOL_ANIM, true);
    // The handle is kept so that BackToIdle can stop a fade still under way.
    ColorCorotine = startRoutine(ColorSet(0.0f, kMarkerAlpha, kMarkerFade));
    // The catcher handed over is playerTransform if set, else the object that walks, else this
    // one, so the animal gets a valid transform in each case.
    engine::SceneObject* catcher = playerTransform.get();
    if (!catcher && playerMovement) catcher = &playerMovement->object();
    if (!catcher) catcher = &object();
    // Comes last because the animal's events lead back here: ThrowRopeFunction needs
    // animalTransform and the lasso already in place.
    animal->StartCatching(catcher->transform());
}

void AnimalCatcher::onTriggerExit(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::ANIMAL_TAG)) return;
    ICatchable* animal = other.object().getComponent<ICatchable>();
    if (!animal) return;
    if (engine::SceneObject* badge = animal->LockBadge()) badge->setActive(false);
    // An animal that was not picked loses its badge and nothing more; a catch running on another
    // animal goes on.
    if (!animal->IsPicked()) return;
    // Out of reach, not given up: the animal keeps the time already spent, and closing in again goes on.
    animal->PauseCatching();
    // Raises both flags again, so the next stay callback can start a catch on the same animal.
    BackToIdle();
}

void AnimalCatcher::AtmaCekmeTrigger() {
    if (engine::StateMachine* m = anim.get()) m->setTrigger(TagManager::ATMA_CEKME_TRIGGER_ANIM);
}

// The reset waits in a routine, so the flags stay down and no new catch begins until it has run.
void AnimalCatcher::TriggerFinished() { startRoutine(TrigerFinsihedTime()); }

void AnimalCatcher::ThrowRopeFunction() {
    engine::SceneObject* target = animalTransform.get();
    engine::SceneObject* lasso = kement.get();
    if (!target || !lasso) return;
    // The rope starts at the lasso's parent, or at the lasso itself when it has none.
    const engine::Transform* hand = lasso->transform().parent();
    const glm::vec3 from = hand ? hand->position() : lasso->transform().position();
    engine::SceneObject* rope = scene().instantiate(throwingRope, from, glm::quat(1, 0, 0, 0), &target->transform());
    if (!rope) return;
    if (auto* flight = rope->getComponent<RopeMovement>()) flight->Setup(target->ref());
}

void AnimalCatcher::SetMarkerAlpha(float alpha) {
    if (engine::Image* marker = red_hunting_materail.get()) marker->color = glm::vec4(1.0f, 0.0f, 0.0f, alpha);
}

void AnimalCatcher::BackToIdle() {
    // The fade has to stop first, or its next step would write over the alpha cleared below.
    stopRoutine(ColorCorotine);
    if (PlayerMovement* movement = playerMovement.get()) movement->speedSlower = 1.0f;
    oneTime = true;
    alreadyIn = true;
    if (engine::StateMachine* m = anim.get()) m->setBool(TagManager::LASSOING_BOOL_ANIM, false);
    SetMarkerAlpha(0.0f);
    if (engine::SceneObject* lasso = kement.get()) lasso->setActive(false);
}

engine::Routine AnimalCatcher::ColorSet(float startValue, float endValue, float durationTime) {
    engine::Image* marker = red_hunting_materail.get();
    // The colour is read once at the start and only its alpha is replaced afterwards; a missing
    // marker falls back to clear red.
    const glm::vec4 recorded = marker ? marker->color : glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    // Without a marker the fade still keeps its time: the catch it belongs to is what stops it.
    co_await engine::timedStep(durationTime, [&](float t) {
        // Looked up at each step, since the marker may go away during the fade. From 0 to 0.35, t
        // = 0.5 gives an alpha of 0.175.
        if (engine::Image* m = red_hunting_materail.get())
            m->color = glm::vec4(recorded.x, recorded.y, recorded.z, startValue + (endValue - startValue) * t);
    });
}

engine::Routine AnimalCatcher::TrigerFinsihedTime() {
    co_await engine::seconds(0.1f);
    BackToIdle();
}

}  // namespace game
