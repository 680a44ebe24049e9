#pragma once

#include <cstdint>

namespace game {

// What happens to a saved key before anything has been stored under it.
enum class WhenAbsent : std::uint8_t {
    ReadAsDefault,      // nothing is written; a read gives the key's default
    DefaultWritten,     // its owner writes the default before the first read (SavedProgress::ensureDefault)
    SceneValueWritten,  // its owner writes a value from its scene data before the first read
};

}  // namespace game
