#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Slider.h"
#include "game/core/Enums.h"
#include "game/core/ICatchable.h"
#include "game/core/IDropable.h"
#include "game/core/LevelOfAnimal.h"

namespace game {

// Every catchable animal: times its own catch under the lasso with the bar over its head, hands itself
// onto the player's stack with a short arc flight and a change of size, jumps into a pen when dropped,
// and runs the follow-up of a catch (first-time guidance, and a golden animal's return to base).
// Roaming, idling and fleeing belong to its behaviour states, which read the flags here.
class AnimalController : public engine::Component, public ICatchable, public IDropable {
public:
    engine::ObjectRef kilitUi;              // lock badge, shown by the lasso while the player's level is too low
    float catchTime = 5.0f;                 // length of the catch timer, seconds
    float _tempCatchTime = 5.0f;            // catchTime as it was when created; restored when a catch stops
    engine::RoutineHandle catchingCorotine;  // the running catch timer
    engine::Ref<engine::Slider> healthTimeSlider;  // the catch bar among the children
    bool isAnimalGettingCaught = false;     // the catch timer runs
    engine::ObjectRef targetPlayer;         // the catching player: parent while carried, point fled from
    engine::ObjectRef animalPosition;       // the point standing for the animal's own place when it flees
    bool selectedGameObject = false;        // the lasso has picked this animal
    Enums meAnimalType = Enums::Sheep;      // the animal's kind
    engine::ObjectRef halatTopluluk;        // rope coil drawn on a roped animal
    bool isAnimalinList = false;            // on the player's stack already
    LevelOfAnimal level = LevelOfAnimal::level1;  // player level needed to catch it
    bool isTutorialAnimal = false;          // counts for the first-time guidance
    engine::ObjectRef tooFarLabel;          // "Too far!" over the bar, shown as a catch slips out of reach

    void describe(engine::FieldVisitor& v) override;

    void StartCatching(engine::Transform& playerPosition) override;  // starts the catch timer
    void StopCatching() override;                                     // abandons a catch, timer back to full
    void PauseCatching() override;  // out of reach: the bar fades with "Too far!", the time left is kept
    bool IsBeingCaught() const override { return isAnimalGettingCaught; }  // the catch timer runs
    bool IsPicked() const override { return selectedGameObject; }           // the lasso has picked it
    bool IsLanding() const override { return isRunning(liftFlight_); }      // the lift onto the stack runs
    void Pick() override { selectedGameObject = true; }                     // the lasso picks it
    LevelOfAnimal CatchLevel() const override { return level; }             // player level needed
    engine::SceneObject* LockBadge() const override { return kilitUi.get(); }     // kilitUi, or null
    engine::SceneObject* RopeCoil() const override { return halatTopluluk.get(); }  // halatTopluluk, or null
    // Off the stack and on its way to a spot of a place of its kind; false when it stays where it is.
    bool Dropped(const std::vector<engine::ObjectRef>& fencePosition, Enums animalType) override;
    Enums MyType() override;                  // its kind

    // Seconds a catch started now would take: the time left of one let go out of reach, else catchTime.
    float CatchTimeLeft() const;
    // Height it takes on the stack, metres: its model's height at the size the lift gives it.
    float StackHeight() const override;

    // Lift-flight target scale for a kind, or a negative value when that flight keeps the scale.
    static float LiftScale(Enums kind);
    // Drop-flight target scale for a kind, or a negative value when that flight keeps the scale.
    static float DropScale(Enums kind);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void Stacked();                                                  // onto the player's stack, once
    void UnStacked(const std::vector<engine::ObjectRef>& fencePositions);  // off the player, to a random drop spot
    void FlashCaught();  // the moment of the catch: a squash and a flash on the animal
    void Stacked_NormalPlayer();    // the foot marker one slot up
    void Stacked_HorsePlayer();     // the horse marker one slot up
    void UNStacked_NormalPlayer();  // the foot marker one slot down
    void UNStacked_HorsePlayer();   // the horse marker one slot down

    engine::Routine StartedCatching();  // the catch timer: drains the bar, then ends the catch
    // The lift flight onto a stack marker: after 0.25 s, a rising arc with the kind's stacked size.
    engine::Routine MovetoMovingObjectWithRisingScale(engine::ObjectRef changePositionObject, engine::ObjectRef stopPos,
                                                      float duration, glm::vec3 rotation, bool isNormalPlayer);
    engine::Routine MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject, engine::ObjectRef stopPos,
                                                 float duration, glm::vec3 rotation);
    engine::Routine GoBackBasePosition();  // the follow-up of a catch: guidance, a golden animal's return
    engine::Routine FadeOutOfReach();      // "Too far!": the bar and the label fade, then hide
    void EndBarFade();                     // the fade stopped: full strength again, the label hidden

    engine::RoutineHandle liftFlight_;  // the flight onto the stack, stopped if a pen takes the animal first
    engine::RoutineHandle barFade_;     // the running out-of-reach fade
    engine::TweenHandle caughtPop_;     // the squash of the moment it is caught, ended if a pen takes it
    float catchLeft_ = -1.0f;           // seconds left of a catch let go out of reach; negative: none
    float modelHeight_ = -1.0f;         // its models' height at scale 1, metres; negative: no model
};

}  // namespace game
