/*
 * Takes one animal from the lasso to the player's stack and on into a pen. StartCatching runs a
 * countdown that feeds the catch bar; at zero the animal is pushed on the stack, switched off as a
 * free walker and flown to the stack marker. StopCatching forgets the progress, while
 * PauseCatching keeps the time left for the next try. Dropped takes the animal off the stack again
 * and flies it to a spot, where its agent and state machine wake. The steps run as routines whose
 * handles are kept, so that a later step can stop an earlier one still under way.
 */
#include "game/animals/AnimalController.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Model.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/PitchSteps.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundCues.h"
#include "game/core/SoundLoop.h"
#include "game/core/TagManager.h"
#include "game/player/AnimalCatcher.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"

namespace game {

namespace {

// Used for both flights, up to the stack and down into a pen.
constexpr float kFlightDuration = 0.4f;
// Must stay longer than the whole squash, 0.07 + 0.13 = 0.20 s, because the lift reads its start
// scale when this wait ends.
constexpr float kLiftWait = 0.25f;
constexpr float kDropWait = 0.1f;
const glm::vec3 kCaughtSquash(1.25f, 0.75f, 1.25f);  // the caught animal's scale at the bottom of its squash
constexpr float kCaughtSquashIn = 0.07f;              // seconds down into it
constexpr float kCaughtSquashOut = 0.13f;             // seconds back out; within the lift's wait
// Marks a kind without a set scale. Any negative value would do, since the callers test for target
// >= 0 before they touch the scale.
constexpr float kNoScale = -1.0f;
constexpr float kOutOfReachFade = 0.8f;  // long enough to read "Too far!" as it goes

// The state machine sits on the animal or on one of its children (the model).
engine::StateMachine* machineOf(const engine::SceneObject& animal) {
    return animal.getComponentInChildren<engine::StateMachine>(true);
}

// The lowest and highest points of the animal's models at rest, in the animal's own space (its own
// scale taken out), over every corner of every part; the rope coil is left out, it only rides on it.
bool modelSpan(const engine::SceneObject& animal, const engine::SceneObject* coil, float& lowest, float& highest) {
    // Measuring in the animal's own space makes the span independent of its current size, so
    // StackHeight can multiply it by whichever scale applies on the stack.
    const glm::mat4 toAnimal = glm::inverse(animal.transform().localToWorld());
    bool any = false;
    for (const engine::Model* model : animal.getComponentsInChildren<engine::Model>(true)) {
        if (coil && model->transform().isChildOf(coil->transform())) continue;
        const glm::mat4 toLocal = toAnimal * model->transform().localToWorld();
        for (const engine::ModelPart& part : model->parts) {
            const glm::mat4 m = toLocal * part.localMatrix();
            // A capsule part is 2 units tall before its matrix is applied and the other shapes 1
            // unit, so half heights are 1.0 and 0.5. A capsule scaled to 0.4 in y thus spans -0.4
            // to 0.4.
            const float halfHeight = part.shape == engine::PartShape::Capsule ? 1.0f : 0.5f;
            // The three bits of the counter pick the side on x, y and z: corner 5 (binary 101) is
            // +0.5 in x, the bottom in y and +0.5 in z. All eight are needed because a rotated
            // part may have any of them lowest.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? halfHeight : -halfHeight,
                                      (corner & 4) ? 0.5f : -0.5f, 1.0f);
                const float y = (m * local).y;
                // The first corner sets both ends, so the values passed in do not affect the span.
                lowest = any ? std::min(lowest, y) : y;
                highest = any ? std::max(highest, y) : y;
                any = true;
            }
        }
    }
    // False means no part was measured, and both outputs are then as the caller left them.
    return any;
}

// The graphics of the catch bar and the "Too far!" label, which fade together.
std::vector<engine::Graphic*> barGraphics(const engine::Slider* bar, const engine::SceneObject* label) {
    // Either argument may be null and is skipped. If the label lies below the bar its graphics are
    // listed twice, which does not matter to callers that set an absolute tint.
    std::vector<engine::Graphic*> all;
    if (bar) all = bar->object().getComponentsInChildren<engine::Graphic>(true);
    if (label)
        for (engine::Graphic* g : label->getComponentsInChildren<engine::Graphic>(true)) all.push_back(g);
    return all;
}

// While the lasso holds it the animal shows through the scenery that hides it, as the cowboy does.
void showThrough(engine::SceneObject& animal, bool on) {
    for (engine::Model* m : animal.getComponentsInChildren<engine::Model>(true)) m->showThrough = on;
}

}  // namespace

// The strings are the keys a visitor sees, so a member can be renamed without touching them. The
// slider is not listed because onCreate finds it among the children.
void AnimalController::describe(engine::FieldVisitor& v) {
    v.field("kilitUi", kilitUi);
    v.field("catchTime", catchTime);
    v.field("animalPosition", animalPosition);
    v.field("meAnimalType", meAnimalType);
    v.field("halatTopluluk", halatTopluluk);
    v.field("level", level);
    v.field("isTutorialAnimal", isTutorialAnimal);
    v.field("tooFarLabel", tooFarLabel);
}

void AnimalController::onCreate() {
    healthTimeSlider = object().getComponentInChildren<engine::Slider>(true);
    // Keeps the catch time as it was at creation, for StopCatching to put back.
    _tempCatchTime = catchTime;
    // Parts below the origin add to the height but a gap above it is not taken off: a span of -0.2
    // to 1.5 gives 1.7, while 0.1 to 1.5 gives 1.5. Without a measured part modelHeight_ keeps its
    // initial value.
    float lowest = 0.0f, highest = 0.0f;
    // Upside down on the stack its feet are its top, so what it takes is the height from its feet up.
    if (modelSpan(object(), halatTopluluk.get(), lowest, highest)) modelHeight_ = highest - std::min(lowest, 0.0f);
}

// Each enabled animal listens, not only the one on the rope, so StopCatching also has to do no
// harm to an animal nobody is catching.
void AnimalController::onEnable() { Events::StopCatchingCorotine.add(this, &AnimalController::StopCatching); }

void AnimalController::onStart() {
    // Physics steps come before the starts, so a lasso may already hold it: its bar then stays up.
    if (!isAnimalGettingCaught)
        if (engine::Slider* slider = healthTimeSlider.get()) slider->object().setActive(false);
    if (engine::SceneObject* label = tooFarLabel.get()) label->setActive(false);
    // Clones bear their template's name, so that a name test ("Bison Golden") holds for every copy.
    std::string name = object().name();
    // "Bison Golden (Clone)" loses the seven characters of the suffix, then the space left at the
    // end. Only the first "(Clone)" is removed. GoBackBasePosition compares the whole name, so a
    // stray space would make its test fail.
    if (const std::size_t at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char may hold for non-ASCII letters.
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() turns the reverse iterator into the position just after the last non-space character,
    // so exactly the trailing spaces go.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    object().setName(name);
}

void AnimalController::onDisable() { Events::StopCatchingCorotine.remove(this, &AnimalController::StopCatching); }

// The player is noted before the countdown starts, since Stacked later makes the animal its child
// and looks up effects through it. The routine's handle is kept so that stopping or pausing can
// end it.
void AnimalController::StartCatching(engine::Transform& playerPosition) {
    targetPlayer = &playerPosition.object();
    catchingCorotine = startRoutine(StartedCatching());
}

// Ends a catch and throws its progress away: the bar is hidden and emptied, and the next catch
// begins with the full time. PauseCatching is the variant that keeps the progress.
void AnimalController::StopCatching() {
    isAnimalGettingCaught = false;
    showThrough(object(), false);
    engine::Slider* slider = healthTimeSlider.get();
    if (slider) slider->object().setActive(false);
    selectedGameObject = false;
    // Undoes any change made to catchTime since creation, so it does not carry over into the next
    // catch.
    catchTime = _tempCatchTime;
    if (slider) slider->setValue(0.0f);
    stopRoutine(catchingCorotine);
    // A negative value means that no unfinished catch is kept; CatchTimeLeft then answers with the
    // whole catch time.
    catchLeft_ = -1.0f;
    stopRoutine(barFade_);
    // A fade stopped halfway leaves the graphics partly transparent, so their tint has to be
    // restored here.
    EndBarFade();
}

// Breaks off a catch but leaves catchLeft_ as the countdown last wrote it, which is what lets
// StartedCatching resume. If no catch is running it does a full stop instead, so a second pause in
// a row also clears the time kept by the first.
void AnimalController::PauseCatching() {
    if (!isAnimalGettingCaught) {
        StopCatching();
        return;
    }
    isAnimalGettingCaught = false;
    showThrough(object(), false);
    selectedGameObject = false;
    stopRoutine(catchingCorotine);
    // The bar stays where it stopped while it fades, so the player sees how much he had.
    stopRoutine(barFade_);
    barFade_ = startRoutine(FadeOutOfReach());
}

// With a catch time of 3 s, a kept 1.2 s is returned as it is and -1 gives 3. If the catch time
// has since dropped to 1 s, the kept 1.2 s no longer counts and 1 is returned, so the result is
// never above the current catch time.
float AnimalController::CatchTimeLeft() const {
    return catchLeft_ >= 0.0f && catchLeft_ < catchTime ? catchLeft_ : catchTime;
}

// Uses the scale the animal will have after the lift, so for kinds with a lift scale the answer is
// the same before, during and after the flight: a cow measuring 2.0 takes 2.0 * 0.5 = 1.0. Other
// kinds use their present y scale. An unmeasured animal falls back to the stack's fixed step, or 0
// without a stack.
float AnimalController::StackHeight() const {
    const PlayerStackController* stack = PlayerStackController::Instance;
    if (modelHeight_ < 0.0f) return stack ? stack->playerYIncrementValue : 0.0f;
    const float lifted = LiftScale(meAnimalType);
    return modelHeight_ * (lifted >= 0.0f ? lifted : transform().localScale().y);
}

// Offers the animal to a place that accepts one kind. False means it was refused and nothing about
// it changed; true means it has left the stack and its drop has begun.
bool AnimalController::Dropped(const std::vector<engine::ObjectRef>& fencePosition, Enums animalType) {
    if (animalType != meAnimalType) return false;
    // Only a carried animal can be dropped: asked twice (two passes, or a pen and the auction ring in
    // one step), it would be listed twice and lower the marker twice.
    PlayerStackController* stack = PlayerStackController::Instance;
    if (stack && !stack->Pop(object().ref())) return false;
    UnStacked(fencePosition);
    return true;
}

Enums AnimalController::MyType() { return meAnimalType; }

// These are absolute local scales, not factors, applied evenly on all axes. Kinds that are not
// listed keep the size they have.
float AnimalController::LiftScale(Enums kind) {
    switch (kind) {
        case Enums::Sheep:
        case Enums::Turkey: return 0.8f;
        case Enums::Cow:
        case Enums::Moose:
        case Enums::GoldenAnimal: return 0.5f;
        case Enums::bizon:
        case Enums::bear: return 0.4f;
        default: return kNoScale;
    }
}

// Sheep and turkeys have a lift scale but none here, so they keep the size they have when let go;
// the larger kinds grow back to a set size.
float AnimalController::DropScale(Enums kind) {
    switch (kind) {
        case Enums::Cow:
        case Enums::Moose:
        case Enums::GoldenAnimal: return 1.0f;
        case Enums::bizon:
        case Enums::bear: return 0.8f;
        default: return kNoScale;
    }
}

// Moves the animal from caught to carried. The flag lets this run once per catch; StartedCatching
// clears it again, so the same animal can be caught later.
void AnimalController::Stacked() {
    if (isAnimalinList) return;
    isAnimalinList = true;
    Events::ThrowRopeEvent.raise();
    PlayerStackController* stack = PlayerStackController::Instance;
    // Pushing comes first so that the count behind the landing pitch already includes this animal.
    // If the push is refused only the sounds are skipped; the steps below still run.
    if (stack && stack->Push(object().ref())) {
        SoundCues::playAt(scene(), "stackLand", transform().position(), 1.0f,
                          PitchSteps::stackLanding(static_cast<int>(stack->itemsOnPlayer.size())));
        if (stack->isFull()) SoundCues::play(scene(), "stackFull");
    }

    // The volume and the agent are switched off before the flight, since from now on the routine
    // sets the position and steering must not pull against it.
    if (auto* box = object().getComponent<engine::BoxVolume>()) box->setEnabled(false);
    if (auto* agent = object().getComponent<engine::NavAgent>()) agent->setEnabled(false);
    isAnimalGettingCaught = false;
    showThrough(object(), false);
    engine::StateMachine* machine = machineOf(object());
    if (machine) {
        // Both movement flags are cleared before the captured trigger is set further down, so the
        // machine is not still being told to walk or run.
        machine->setBool(TagManager::RUNNING_BOOL_ANIM, false);
        machine->setBool(TagManager::WALKING_BOOL_ANIM, false);
    }
    object().setTag("Untagged");
    if (engine::SceneObject* player = targetPlayer.get()) object().setParent(player, true);
    if (auto* canvas = object().getComponentInChildren<engine::Canvas>(true)) canvas->object().setActive(false);
    Vibration::Vibrate(10);
    FlashCaught();

    if (stack && (meAnimalType == Enums::Sheep || meAnimalType == Enums::Turkey))
        scene().instantiate(stack->vfxCatching, transform().position(), engine::angles::fromEuler({-90.0f, 0.0f, 0.0f}));

    if (stack) {
        // The half turn about z puts the animal upside down, the pose that modelHeight_ is
        // measured for.
        const glm::vec3 turn(0.0f, 90.0f, -180.0f);
        if (stack->isHorsePlayer) {
            // The flight first waits 0.25 s, and the marker is asked to rise right after this
            // call, so the flight sets out after that request. The handle is kept for UnStacked,
            // which may have to cut the lift short.
            liftFlight_ = startRoutine(
                MovetoMovingObjectWithRisingScale(object().ref(), stack->stackPosOnHorse, kFlightDuration, turn, false));
            Stacked_HorsePlayer();
        } else {
            liftFlight_ = startRoutine(
                MovetoMovingObjectWithRisingScale(object().ref(), stack->stackPos, kFlightDuration, turn, true));
            Stacked_NormalPlayer();
        }
    }
    if (machine) machine->setTrigger(TagManager::CAPTURED_TRIGGER_ANIM);
    // Runs beside the lift instead of after it; its own wait is what keeps the two apart.
    startRoutine(GoBackBasePosition());

    TutorialController* tutorial = TutorialController::instance;
    // These lessons repeat until their saved keys exist, and the keys are only read here, not set.
    if (isTutorialAnimal && tutorial) {
        if (!SavedProgress::has(SaveKeys::tut_koyun) && meAnimalType == Enums::Sheep) {
            tutorial->ForgetTutorialAnimal(meAnimalType, object().ref());
            tutorial->FindSheepTutorial();
        }
        if (!SavedProgress::has(SaveKeys::tut_turkey) && meAnimalType == Enums::Turkey) {
            tutorial->ForgetTutorialAnimal(meAnimalType, object().ref());
            tutorial->FindTurkeyTutorial();
        }
    }
}

void AnimalController::FlashCaught() {
    // The squash is over before the lift begins, which takes its start scale from what it finds.
    engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
    // Read before the tweens start, because both are built from it: a rest scale of 0.8 squashes
    // to (1.0, 0.6, 1.0) and then returns to 0.8, passing it briefly through the BackOut ease.
    const glm::vec3 rest = transform().localScale();
    caughtPop_ = tweens.sequence(object())
                     .append(tweens.scaleTo(object(), rest * kCaughtSquash, kCaughtSquashIn).ease(engine::Ease::QuadOut))
                     .append(tweens.scaleTo(object(), rest, kCaughtSquashOut).ease(engine::Ease::BackOut));
    engine::SceneObject* player = targetPlayer.get();
    // The flash effect is taken from the player's catcher, so without a player or a catcher there
    // is only the squash. Half the stack height places the flash near the middle of the body.
    const AnimalCatcher* catcher = player ? player->getComponentInChildren<AnimalCatcher>(true) : nullptr;
    if (catcher)
        scene().instantiate(catcher->vfxCaughtFlash, transform().position() + glm::vec3(0.0f, 0.5f * StackHeight(), 0.0f),
                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &transform());
}

// Undoes Stacked: it ends whatever still moves the animal, detaches it from the player, flies it
// to a randomly chosen spot and lowers the marker. The waking of agent and state machine is left
// to the end of the flight.
void AnimalController::UnStacked(const std::vector<engine::ObjectRef>& fencePositions) {
    // A pen may take the animal before it has landed on the stack; its lift must not fight the drop.
    stopRoutine(liftFlight_);
    // The squash writes the same scale that the drop reads as its start and then changes, so it
    // must be over by then.
    caughtPop_.kill(true);
    if (engine::SceneObject* coil = halatTopluluk.get()) coil->setActive(false);
    // Detached before the flight, so the player's own movement no longer carries the animal along.
    object().setParent(nullptr, true);
    Vibration::Vibrate(10);
    SoundCues::playAt(scene(), "penDrop", transform().position());

    // A spot removed from the level is passed over; the pen's own list stays as the pen keeps it.
    std::vector<engine::ObjectRef> spots;
    std::copy_if(fencePositions.begin(), fencePositions.end(), std::back_inserter(spots),
                 [](const engine::ObjectRef& p) { return static_cast<bool>(p); });
    // The random pick needs at least one spot, so the empty case is split off first.
    if (!spots.empty()) {
        const int i = scene().random().range(0, static_cast<int>(spots.size()));
        startRoutine(MovetoMovingObjectWithRising(object().ref(), spots[static_cast<std::size_t>(i)], kFlightDuration,
                                                  glm::vec3(0.0f)));
    } else {
        // A pen without drop spots: the animal settles where it was let go rather than being lost.
        startRoutine(MovetoMovingObjectWithRising(object().ref(), object().ref(), 0.0f, glm::vec3(0.0f)));
    }

    const PlayerStackController* stack = PlayerStackController::Instance;
    if (stack && stack->isHorsePlayer) UNStacked_HorsePlayer();
    else UNStacked_NormalPlayer();
}

// This and the next three differ only in the flag, false for the marker on foot and true for the
// one on the horse. Without a stack they do nothing.
void AnimalController::Stacked_NormalPlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->raiseMarkerFor(false, object());
}

void AnimalController::Stacked_HorsePlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->raiseMarkerFor(true, object());
}

void AnimalController::UNStacked_NormalPlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->lowerMarkerFor(false, object());
}

void AnimalController::UNStacked_HorsePlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->lowerMarkerFor(true, object());
}

engine::Routine AnimalController::StartedCatching() {
    // Cleared for an animal that was carried before; otherwise Stacked would return at once when
    // this catch succeeds.
    isAnimalinList = false;
    // A catch can resume within the 0.8 s fade. Left running, the fade would dim the bar and hide
    // it in the middle of the new catch.
    stopRoutine(barFade_);
    EndBarFade();
    engine::Slider* slider = healthTimeSlider.get();
    if (slider) slider->object().setActive(true);
    isAnimalGettingCaught = true;
    showThrough(object(), true);
    // The bar shows the time left, taken off frame by frame; a zero catch time is an instant catch. A
    // catch let go out of reach goes on from the time it had left, its bar from where it stopped.
    const float duration = CatchTimeLeft();
    // Of a 4 s catch with 1 s left, the share is 0.25 and the bar runs from 0.25 to 0 in that
    // second; a fresh catch has share 1. The test avoids dividing by a catch time of zero.
    const float share = catchTime > 0.0f ? duration / catchTime : 0.0f;
    catchLeft_ = duration;
    // The rope goes round for as long as this catch runs, however it ends.
    const SoundLoop swing(scene(), "lassoSwing", SoundCues::heardAt(scene(), transform().position()));
    co_await engine::timedStep(
        duration,
        [&](float left) {
            // left falls from 1 to 0, so this stores the remaining seconds, ready for a pause at
            // any step. The captured locals live in the coroutine's frame and stay valid across
            // the wait.
            catchLeft_ = left * duration;
            if (engine::Slider* bar = healthTimeSlider.get()) bar->setValue(left * share);
        },
        {.count = engine::StepCount::Down});
    // The catch is complete, so no remainder may be left for a later one to resume from.
    catchLeft_ = -1.0f;
    SoundCues::playAt(scene(), "ropeThrow", transform().position());
    Events::AtmaCekmeTriggerEvent.raise();
    Events::TriggerFinishedEvent.raise();
    Stacked();
}

engine::Routine AnimalController::MovetoMovingObjectWithRisingScale(engine::ObjectRef changePositionObject,
                                                                    engine::ObjectRef stopPos, float duration,
                                                                    glm::vec3 rotation, bool isNormalPlayer) {
    co_await engine::seconds(kLiftWait);
    const glm::vec3 startScale = transform().localScale();
    const float target = LiftScale(meAnimalType);
    co_await Helper::RisingFlight(changePositionObject, stopPos, duration, rotation, [&](float t) {
        if (target >= 0.0f) transform().setLocalScale(glm::mix(startScale, glm::vec3(target), t));
    });
    // Either object may have been removed during the flight; then there is no landing to show.
    if (!changePositionObject || !stopPos) co_return;
    const PlayerStackController* stack = PlayerStackController::Instance;
    engine::SceneObject* player = targetPlayer.get();
    if (!stack) co_return;
    engine::SceneObject* marker = (isNormalPlayer ? stack->stackPos : stack->stackPosOnHorse).get();
    if (marker)
        scene().instantiate(stack->vfxStacking, marker->transform().position(),
                            engine::angles::fromEuler({-90.0f, 0.0f, 0.0f}), player ? &player->transform() : nullptr);
}

// The counterpart of the lift, with a shorter wait and the drop scale. With the animal as its own
// target and a duration of 0 it serves as the settling step for a pen without spots.
engine::Routine AnimalController::MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject,
                                                               engine::ObjectRef stopPos, float duration,
                                                               glm::vec3 rotation) {
    co_await engine::seconds(kDropWait);
    const glm::vec3 startScale = transform().localScale();
    const float target = DropScale(meAnimalType);
    co_await Helper::RisingFlight(changePositionObject, stopPos, duration, rotation, [&](float t) {
        if (target >= 0.0f) transform().setLocalScale(glm::mix(startScale, glm::vec3(target), t));
    });
    if (!changePositionObject || !stopPos) co_return;
    engine::StateMachine* machine = machineOf(object());
    if (machine) machine->setTrigger(TagManager::RELEASED_TRIGGER_ANIM);
    if (auto* agent = object().getComponent<engine::NavAgent>()) {
        // The agent is enabled before it gets a destination, and that destination is its own
        // position, so it stays where it landed rather than heading for an older target.
        agent->setEnabled(true);
        agent->setDestination(transform().position());
    }
    if (machine) machine->setEnabled(true);
}

// Shows the label and fades it together with the bar. catchLeft_ is not touched, so the kept time
// survives the fade.
engine::Routine AnimalController::FadeOutOfReach() {
    if (engine::SceneObject* label = tooFarLabel.get()) label->setActive(true);
    co_await engine::timedStep(kOutOfReachFade, [&](float t) {
        // Squaring makes the fade quick at first and slow at the end: halfway through, the alpha
        // is already down to 0.25.
        const float strength = 1.0f - t;
        for (engine::Graphic* g : barGraphics(healthTimeSlider.get(), tooFarLabel.get()))
            g->setTint(glm::vec4(1.0f, 1.0f, 1.0f, strength * strength));
    });
    // The bar is hidden before its tint is restored, so it does not flash up at full strength.
    if (engine::Slider* slider = healthTimeSlider.get()) slider->object().setActive(false);
    EndBarFade();
}

// Brings the tint back to opaque white and hides the label. Whether the bar itself is visible is
// left to the caller, since StartedCatching shows it next while the others have hidden it.
void AnimalController::EndBarFade() {
    for (engine::Graphic* g : barGraphics(healthTimeSlider.get(), tooFarLabel.get())) g->setTint(glm::vec4(1.0f));
    if (engine::SceneObject* label = tooFarLabel.get()) label->setActive(false);
}

// Handles what follows a catch, by name or kind: guide lines for some animals, and for golden ones
// a trip back to the base as well. The tutorial pointer is fetched again after each wait because
// the instance may have changed meanwhile.
engine::Routine AnimalController::GoBackBasePosition() {
    TutorialController* tutorial = TutorialController::instance;
    // Tested by name and before the kind, so this animal gets its guide lines at once and leaves
    // the player where he is, whatever its kind. The match relies on the trimming in onStart.
    if (object().name() == "Bison Golden") {
        if (!SavedProgress::has(SaveKeys::GoldenAnimalTutorial) && tutorial) {
            TutorialController::SetOn(tutorial->LR_animal, false);
            TutorialController::SetOn(tutorial->LR_door, true);
            TutorialController::SetOn(tutorial->LR_AuctionBase, true);
            tutorial->LR_CloseAll();
        }
        co_return;
    }
    // Lets the lift finish first: its wait and flight take 0.25 + 0.4 = 0.65 s.
    co_await engine::seconds(1.2f);
    tutorial = TutorialController::instance;
    if (meAnimalType == Enums::GoldenAnimal) {
        engine::SceneObject* player = targetPlayer.get();
        // Held as a reference rather than a plain pointer because it is used again after the wait
        // below, when the component may be gone.
        const engine::Ref<PlayerMovement> movement = player ? player->getComponentInParent<PlayerMovement>() : nullptr;
        if (movement) movement->setEnabled(false);
        // Started but not awaited, so the colour fade runs alongside the move to the base and the
        // 0.35 s pause. Movement stays off until that pause is over.
        if (UIManager* ui = UIManager::Instance) startRoutine(ui->ColorFadeIn());
        const PlayerStackController* stack = PlayerStackController::Instance;
        if (player && stack && stack->basePosition) player->transform().setPosition(stack->basePosition->transform().position());
        co_await engine::seconds(0.35f);
        if (movement) movement->setEnabled(true);
        tutorial = TutorialController::instance;
        if (tutorial)
            if (engine::SceneObject* cave = tutorial->magaraIciCollider.get()) cave->setActive(true);
        // The key is set on the first golden catch, so the guide lines change only once, while the
        // move to the base and the cave object's activation happen each time.
        if (!SavedProgress::has(SaveKeys::cavegirdiAnimalYakaldi)) {
            SavedProgress::mark(SaveKeys::cavegirdiAnimalYakaldi);
            if (tutorial) {
                TutorialController::SetOn(tutorial->LR_animal, false);
                TutorialController::SetOn(tutorial->LR_door, true);
                TutorialController::SetOn(tutorial->LR_AuctionBase, true);
                tutorial->LR_CloseAll();
            }
        }
        co_return;
    }
    // No key is set here, so this guide returns with each such catch until auctionAlan has been
    // saved elsewhere.
    if (meAnimalType == Enums::Dalton && !SavedProgress::has(SaveKeys::auctionAlan) && tutorial) {
        TutorialController::SetOn(tutorial->LR_animal, false);
        TutorialController::SetOn(tutorial->LR_door, true);
        TutorialController::SetOn(tutorial->LR_SherifBase, true);
        tutorial->LR_CloseAll();
    }
}

}  // namespace game
