#pragma once

namespace engine {

// How a tween plays its second and later loops.
enum class LoopMode : unsigned char {
    Restart,      // every loop runs from the start value to the end value again
    Yoyo,         // odd loops run backwards, from the end back to the start
    Incremental,  // every loop goes on from where the last ended, by the same change
};

}  // namespace engine
