#include "engine/camera/ScreenPlacement.h"

namespace engine {

// Out of line, so the type's identity lives in this library for both the toolkit and the effects.
ScreenPlacement::~ScreenPlacement() = default;

}  // namespace engine
