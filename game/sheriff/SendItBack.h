#pragma once

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// A way out of the cave that works once: the player walking in is faded out and put down at the cave's
// entrance outside; as he leaves it, its own box volume switches off for good.
class SendItBack : public engine::Component {
public:
    engine::ObjectRef magaraGiris;  // the cave entrance, where the player is sent

    void describe(engine::FieldVisitor& v) override;

protected:
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    engine::Routine SendOut(engine::ObjectRef player);    // fade, then out to the entrance
    engine::Routine LetGo(engine::ObjectRef player);      // movement back, the volume off
};

}  // namespace game
