#pragma once

#include "game/decor/Spinner.h"

namespace game {

// A weather vane or a windmill's head: turns about the object's own y axis (the level was built with
// the name).
class RotateAroundZ : public Spinner {
public:
    RotateAroundZ();  // a spinner about its own y axis
};

}  // namespace game
