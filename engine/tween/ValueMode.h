#pragma once

namespace engine {

// Where a value tween starts and ends, taken from the property when the tween begins.
enum class ValueMode : unsigned char {
    To,    // from the current value to the given one
    From,  // from the given value back to the current one (it jumps there as the tween is made)
    By,    // from the current value to the current value plus the given change
};

}  // namespace engine
