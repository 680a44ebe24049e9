#include "game/core/SaveKeys.h"

namespace game {

// A zone's key is its scene-set name as it stands: bought zones of earlier installs must still match.
FlagKey SaveKeys::buyZone(std::string_view saveName) { return FlagKey{saveName}; }

FlagKey SaveKeys::expansion(std::string_view saveExpand) { return FlagKey{saveExpand}; }

}  // namespace game
