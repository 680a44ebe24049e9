#pragma once

#include "engine/store/AppIdentity.h"

namespace app {

// Who the settings store belongs to. Players' files rely on every value: the folder is where their
// saves are, and the application id is what marks those files as ours (0x4C617269 spells "Lari").
inline constexpr engine::AppIdentity kGameIdentity{"lariat", 0x4C617269, "Lariat"};

}  // namespace app
