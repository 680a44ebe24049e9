#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks the debug panel's menu object: its second child holds the scene buttons' content.
class DebugMenu : public engine::Component {};

}  // namespace game
