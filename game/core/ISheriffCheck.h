#pragma once

#include "engine/time/Routine.h"

namespace game {

// What the sheriff's pen asks of the sheriff beside it. The pens' library sees the sheriff only through
// this, so it does not depend on the sheriff missions' library, which sits above it.
class ISheriffCheck {
public:
    virtual ~ISheriffCheck() = default;
    // The check of the pen after an outlaw came in, started as a timed routine by the pen.
    virtual engine::Routine CheckIsThereDalton() = 0;

protected:
    ISheriffCheck() = default;
    ISheriffCheck(const ISheriffCheck&) = default;
    ISheriffCheck& operator=(const ISheriffCheck&) = default;
};

}  // namespace game
