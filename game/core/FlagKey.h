#pragma once

#include <string_view>

namespace game {

// A presence-only key: written once with the int 1 when something is done, never read for its value.
struct FlagKey {
    std::string_view name;  // the key in the settings store, letter for letter
};

}  // namespace game
