#pragma once

namespace engine {

// What the game asks of the run itself: frame pacing and whether the runtime may log. The game writes
// it (its bootstrap does, at start); the executable's window loop and log calls read it.
class RunSettings {
public:
    RunSettings() = delete;

    static inline int vSyncCount = 1;          // frames per display refresh to wait for; 0 is no vsync
    static inline int targetFrameRate = -1;    // frames per second to pace to; -1 leaves the platform's own
    static inline bool logEnabled = true;      // the runtime's log output is on
};

}  // namespace engine
