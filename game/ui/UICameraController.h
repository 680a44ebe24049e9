#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// Sits with the interface layer and rains confetti from a level's completion until the next level
// starts, while it is switched on itself.
class UICameraController : public engine::Component {
public:
    engine::ObjectRef _particleConfetiEffect;  // the confetti effect, switched on and off

    void describe(engine::FieldVisitor& v) override;

    void EnableConfetties();   // switches the confetti on
    void DisableConfetties();  // switches the confetti off

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
