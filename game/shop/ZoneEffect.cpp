/*
 * Settles which effect a buy zone has; a key that spells no effect gives none.
 */
#include "game/shop/ZoneEffect.h"

#include <cstddef>
#include <span>

namespace game {

ZoneEffect resolveZoneEffect(ZoneEffect named, std::string_view saveName) {
    if (named != ZoneEffect::none) return named;
    const std::span<const std::string_view> names = engine::EnumNames<ZoneEffect>::names;
    // Starts past the empty name at index 0; the names must stay in enum order because the index
    // becomes the value.
    for (std::size_t i = 1; i < names.size(); ++i)
        if (names[i] == saveName) return static_cast<ZoneEffect>(i);
    return ZoneEffect::none;
}

}  // namespace game
