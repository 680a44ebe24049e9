#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// Makes a curtain's opening seen: once its state machine reaches the open state, the cloths gather
// toward their posts (their local x scale eases down to `openScale`), and they stay gathered.
class CurtainOpener : public engine::Component {
public:
    std::vector<engine::ObjectRef> cloths;  // the cloths, each with its origin at its post
    std::string openState = "Open";         // the machine's state in which the curtain stands open
    float openScale = 0.12f;                // the gathered cloth's share of its width
    float duration = 1.2f;                  // seconds the gathering takes

    void describe(engine::FieldVisitor& v) override;

    bool Opened() const { return opened_; }  // the gathering has begun (or is done)

protected:
    void onTick(float dt) override;

private:
    engine::Routine Gather();

    bool opened_ = false;
};

}  // namespace game
