#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/FieldVisitor.h"

namespace game {

// What a buy zone does beyond switching on what it sells, apart from the key it saves under: the first
// two pens take their tutorial guide line with them, the moose zone reveals the auction place's lock and
// the jail, the fifth animal's zone shows the sheriff place. A later level's zones carry their own keys
// with these same effects.
enum class ZoneEffect : std::int32_t {
    none = 0,
    sheep = 1,
    turkey = 2,
    moose = 3,
    animal5 = 4,
};

// The effect a zone has: the one it names, or, when it names none, the one its key spells. The first
// level's zones are keyed by their effects, and the stores of earlier installs hold those keys.
ZoneEffect resolveZoneEffect(ZoneEffect named, std::string_view saveName);

}  // namespace game

namespace engine {

// Scene files name effects ("moose"); the empty name is no effect.
template <>
struct EnumNames<game::ZoneEffect> {
    static constexpr std::string_view names[] = {"", "sheep", "turkey", "moose", "animal5"};
};

}  // namespace engine
