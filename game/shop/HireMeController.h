#pragma once

#include "engine/physics/BoxVolume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// The hired hand at work. From the first time he is switched on his own box volume goes off for 2 s in
// every 6 s; each time it comes back on it is a fresh entry into the cashier's volume, which pays the
// waiting line just as the cowboy stepping in would.
class HireMeController : public engine::Component {
public:
    engine::Ref<engine::BoxVolume> boxColl;  // his own box volume, taken when he starts
    engine::ObjectRef cashboxTransform;      // where he goes: the cash box

    void describe(engine::FieldVisitor& v) override;

    engine::Routine ActivDeActiveBoxCollider();  // 2 s on, 2 s off, 2 s on, then again from the top

protected:
    void onStart() override;
};

}  // namespace game
