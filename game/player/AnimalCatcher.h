#pragma once

#include "engine/anim/StateMachine.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/Image.h"
#include "game/player/PlayerMovement.h"

namespace game {

// The cowboy's lasso. Its trigger volume is the catch zone: a catchable animal staying in it starts a
// catch (the cowboy slows, swings the lasso, the zone's marker turns red) that the animal times itself;
// the animal's three events then make the cowboy throw and pull, throw the rope, and reset.
class AnimalCatcher : public engine::Component {
public:
    engine::Ref<engine::StateMachine> anim;           // the cowboy's state machine
    engine::Ref<engine::Image> red_hunting_materail;  // the zone's ground marker: red, only its alpha changes
    engine::ObjectRef kement;                         // the lasso in the cowboy's hand
    bool alreadyIn = true;                            // false from a catch's start until it ends
    engine::ObjectRef playerTransform;                // handed to the animal as its catcher
    engine::TemplateRef throwingRope;                 // the thrown rope (carries a RopeMovement)
    engine::ObjectRef maxWriting;                     // the stack-full label over the cowboy
    engine::TemplateRef vfxCaughtFlash;               // the flash on an animal the moment it is caught
    engine::ObjectRef animalTransform;                // the animal of the current or last catch
    engine::RoutineHandle ColorCorotine;              // the running fade of the marker
    bool oneTime = true;                              // false while a catch runs
    engine::Ref<PlayerMovement> playerMovement;       // the walk, found on this object or a parent

    void describe(engine::FieldVisitor& v) override;

    void AtmaCekmeTrigger();   // plays the throw and pull
    void TriggerFinished();    // the catch is over: reset shortly
    void ThrowRopeFunction();  // throws a rope onto the caught animal
    // Fades the marker's alpha from startValue to endValue over durationTime seconds.
    engine::Routine ColorSet(float startValue, float endValue, float durationTime);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    void SetMarkerAlpha(float alpha);  // the marker's red with this alpha
    void BackToIdle();  // lasso away, marker clear, full speed, ready for the next catch
    engine::Routine TrigerFinsihedTime();  // 0.1 s after a catch ends: back to idle
};

}  // namespace game
