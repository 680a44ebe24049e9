#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/ISheriffCheck.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace game {

// The sheriff, on the outlaws' pen. Each outlaw the pen takes in starts a check: outlaws in the pen
// earn the badge and a star, are locked away 10 s later, and two minutes after that the wanted poster
// shows and a new outlaw goes out into the right-hand fields, so the field never runs out of them.
class SheriffController : public engine::Component, public ISheriffCheck {
public:
    engine::Ref<DropAnimalPlaceTrigger> dropAnimalPlaceTrigger;  // the pen on this object, found when created
    engine::ObjectRef player;                                    // the player (scene data; not read)
    engine::ObjectRef star;                                      // a star object (scene data; not read)
    engine::TemplateRef daltonPref;                              // the outlaw sent out after each check

    void describe(engine::FieldVisitor& v) override;

    // 0.75 s after an outlaw came in: the reward and the lock-up if the pen holds any, then the new outlaw.
    engine::Routine CheckIsThereDalton() override;
    void SendOutNewDalton();  // one outlaw cloned beside a random right-hand spawn point

protected:
    void onCreate() override;
};

}  // namespace game
