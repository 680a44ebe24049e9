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
#include "engine/ui/Canvas.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"

namespace game {

namespace {

constexpr float kFlightDuration = 0.4f;
constexpr float kLiftWait = 0.25f;
constexpr float kDropWait = 0.1f;
constexpr float kNoScale = -1.0f;

// The state machine sits on the animal or on one of its children (the model).
engine::StateMachine* machineOf(const engine::SceneObject& animal) {
    return animal.getComponentInChildren<engine::StateMachine>(true);
}

// While the lasso holds it the animal shows through the scenery that hides it, as the cowboy does.
void showThrough(engine::SceneObject& animal, bool on) {
    for (engine::Model* m : animal.getComponentsInChildren<engine::Model>(true)) m->showThrough = on;
}

}  // namespace

void AnimalController::describe(engine::FieldVisitor& v) {
    v.field("kilitUi", kilitUi);
    v.field("catchTime", catchTime);
    v.field("animalPosition", animalPosition);
    v.field("meAnimalType", meAnimalType);
    v.field("halatTopluluk", halatTopluluk);
    v.field("level", level);
    v.field("isTutorialAnimal", isTutorialAnimal);
}

void AnimalController::onCreate() {
    healthTimeSlider = object().getComponentInChildren<engine::Slider>(true);
    _tempCatchTime = catchTime;
}

void AnimalController::onEnable() { Events::StopCatchingCorotine.add(this, &AnimalController::StopCatching); }

void AnimalController::onStart() {
    if (engine::Slider* slider = healthTimeSlider.get()) slider->object().setActive(false);
    // Clones bear their template's name, so that a name test ("Bison Golden") holds for every copy.
    std::string name = object().name();
    if (const std::size_t at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    object().setName(name);
}

void AnimalController::onDisable() { Events::StopCatchingCorotine.remove(this, &AnimalController::StopCatching); }

void AnimalController::StartCatching(engine::Transform& playerPosition) {
    targetPlayer = &playerPosition.object();
    catchingCorotine = startRoutine(StartedCatching());
}

void AnimalController::StopCatching() {
    isAnimalGettingCaught = false;
    showThrough(object(), false);
    engine::Slider* slider = healthTimeSlider.get();
    if (slider) slider->object().setActive(false);
    selectedGameObject = false;
    catchTime = _tempCatchTime;
    if (slider) slider->setValue(0.0f);
    stopRoutine(catchingCorotine);
}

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

void AnimalController::Stacked() {
    if (isAnimalinList) return;
    isAnimalinList = true;
    Events::ThrowRopeEvent.raise();
    PlayerStackController* stack = PlayerStackController::Instance;
    if (stack) stack->Push(object().ref());

    if (auto* box = object().getComponent<engine::BoxVolume>()) box->setEnabled(false);
    if (auto* agent = object().getComponent<engine::NavAgent>()) agent->setEnabled(false);
    isAnimalGettingCaught = false;
    showThrough(object(), false);
    engine::StateMachine* machine = machineOf(object());
    if (machine) {
        machine->setBool(TagManager::RUNNING_BOOL_ANIM, false);
        machine->setBool(TagManager::WALKING_BOOL_ANIM, false);
    }
    object().setTag("Untagged");
    if (engine::SceneObject* player = targetPlayer.get()) object().setParent(player, true);
    if (auto* canvas = object().getComponentInChildren<engine::Canvas>(true)) canvas->object().setActive(false);
    Vibration::Vibrate(10);

    if (stack && (meAnimalType == Enums::Sheep || meAnimalType == Enums::Turkey))
        scene().instantiate(stack->vfxCatching, transform().position(), engine::angles::fromEuler({-90.0f, 0.0f, 0.0f}));

    if (stack) {
        const glm::vec3 turn(0.0f, 90.0f, -180.0f);
        if (stack->isHorsePlayer) {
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
    startRoutine(GoBackBasePosition());

    TutorialController* tutorial = TutorialController::instance;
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

void AnimalController::UnStacked(const std::vector<engine::ObjectRef>& fencePositions) {
    // A pen may take the animal before it has landed on the stack; its lift must not fight the drop.
    stopRoutine(liftFlight_);
    if (engine::SceneObject* coil = halatTopluluk.get()) coil->setActive(false);
    object().setParent(nullptr, true);
    Vibration::Vibrate(10);

    // A spot removed from the level is passed over; the pen's own list stays as the pen keeps it.
    std::vector<engine::ObjectRef> spots;
    std::copy_if(fencePositions.begin(), fencePositions.end(), std::back_inserter(spots),
                 [](const engine::ObjectRef& p) { return static_cast<bool>(p); });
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

void AnimalController::Stacked_NormalPlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->raiseMarker(false);
}

void AnimalController::Stacked_HorsePlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->raiseMarker(true);
}

void AnimalController::UNStacked_NormalPlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->lowerMarker(false);
}

void AnimalController::UNStacked_HorsePlayer() {
    if (PlayerStackController* stack = PlayerStackController::Instance) stack->lowerMarker(true);
}

engine::Routine AnimalController::StartedCatching() {
    isAnimalinList = false;
    engine::Slider* slider = healthTimeSlider.get();
    if (slider) slider->object().setActive(true);
    isAnimalGettingCaught = true;
    showThrough(object(), true);
    // The bar shows the time left, taken off frame by frame; a zero catch time is an instant catch.
    co_await engine::timedStep(
        catchTime,
        [&](float left) {
            if (engine::Slider* bar = healthTimeSlider.get()) bar->setValue(left);
        },
        {.count = engine::StepCount::Down});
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
    if (!changePositionObject || !stopPos) co_return;
    const PlayerStackController* stack = PlayerStackController::Instance;
    engine::SceneObject* player = targetPlayer.get();
    if (!stack) co_return;
    engine::SceneObject* marker = (isNormalPlayer ? stack->stackPos : stack->stackPosOnHorse).get();
    if (marker)
        scene().instantiate(stack->vfxStacking, marker->transform().position(),
                            engine::angles::fromEuler({-90.0f, 0.0f, 0.0f}), player ? &player->transform() : nullptr);
}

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
        agent->setEnabled(true);
        agent->setDestination(transform().position());
    }
    if (machine) machine->setEnabled(true);
}

engine::Routine AnimalController::GoBackBasePosition() {
    TutorialController* tutorial = TutorialController::instance;
    if (object().name() == "Bison Golden") {
        if (!SavedProgress::has(SaveKeys::GoldenAnimalTutorial) && tutorial) {
            TutorialController::SetOn(tutorial->LR_animal, false);
            TutorialController::SetOn(tutorial->LR_door, true);
            TutorialController::SetOn(tutorial->LR_AuctionBase, true);
            tutorial->LR_CloseAll();
        }
        co_return;
    }
    co_await engine::seconds(1.2f);
    tutorial = TutorialController::instance;
    if (meAnimalType == Enums::GoldenAnimal) {
        engine::SceneObject* player = targetPlayer.get();
        const engine::Ref<PlayerMovement> movement = player ? player->getComponentInParent<PlayerMovement>() : nullptr;
        if (movement) movement->setEnabled(false);
        if (UIManager* ui = UIManager::Instance) startRoutine(ui->ColorFadeIn());
        const PlayerStackController* stack = PlayerStackController::Instance;
        if (player && stack && stack->basePosition) player->transform().setPosition(stack->basePosition->transform().position());
        co_await engine::seconds(0.35f);
        if (movement) movement->setEnabled(true);
        tutorial = TutorialController::instance;
        if (tutorial)
            if (engine::SceneObject* cave = tutorial->magaraIciCollider.get()) cave->setActive(true);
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
    if (meAnimalType == Enums::Dalton && !SavedProgress::has(SaveKeys::auctionAlan) && tutorial) {
        TutorialController::SetOn(tutorial->LR_animal, false);
        TutorialController::SetOn(tutorial->LR_door, true);
        TutorialController::SetOn(tutorial->LR_SherifBase, true);
        tutorial->LR_CloseAll();
    }
}

}  // namespace game
