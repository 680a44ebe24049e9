#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// Sits with the interface layer and tells the player, once, when his progress stops reaching the
// settings store (a full disk, a folder gone read-only); the store keeps retrying at every change, and
// the notice goes away as soon as a write succeeds again.
class SaveWarning : public engine::Component {
public:
    engine::ObjectRef panel;   // the notice, switched on while it shows
    float showSeconds = 8.0f;  // how long the notice stays up

    void describe(engine::FieldVisitor& v) override;

    bool showing() const;  // the notice is up

protected:
    void onStart() override;
    void onTick(float dt) override;

private:
    void show(bool on);

    bool failing_ = false;  // the store was failing at the last look
    float shownFor_ = 0.0f;
};

}  // namespace game
