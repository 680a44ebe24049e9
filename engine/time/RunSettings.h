#pragma once

namespace engine {

// What the application asks of the run itself: frame pacing and whether the runtime may log. The
// application writes it (its bootstrap does, at start); the window run reads the pace every frame
// (FramePacer::followRunSettings, Window::setVSync) and Log::diagnostic reads the switch at each line.
class RunSettings {
public:
    RunSettings() = delete;

    static inline int vSyncCount = 1;          // display refreshes each frame waits for; 0 is no vsync
    static inline int targetFrameRate = -1;    // frames per second to pace to; -1 leaves the platform's own
    static inline bool logEnabled = true;      // the runtime's diagnostics are on; its errors always are
};

}  // namespace engine
