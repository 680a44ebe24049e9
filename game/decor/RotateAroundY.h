#pragma once

#include "game/decor/Spinner.h"

namespace game {

// A windmill's sails: they turn about the object's own z axis (the level was built with the name).
class RotateAroundY : public Spinner {
public:
    RotateAroundY();  // a spinner about its own z axis
};

}  // namespace game
