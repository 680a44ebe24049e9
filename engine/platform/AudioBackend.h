#pragma once

#include <string_view>

namespace engine {

// How one effect is played: its loudness, its speed (2 is an octave up) and, for a loop, the id that
// stops it again (0 for a sound that plays once).
struct PlayParams {
    float gain = 1.0f;   // 0..1 and a little over
    float pitch = 1.0f;  // playback speed; the pitch moves with it
    int loopId = 0;      // non-zero: repeat until stop(loopId)
};

// Where Audio sends what it lets through: a mixer, on a sound device in the window or into memory
// headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::string_view sound, const PlayParams& params) = 0;  // starts one sound of the bank
    virtual void stop(int loopId) = 0;                       // ends a loop, with a short fade
    virtual void setMusic(std::string_view sound) = 0;       // the tune that loops under the effects; "" none
    virtual void setMusicPaused(bool paused) = 0;            // holds the tune where it is
    virtual void setSilenced(bool silenced) = 0;             // the sound switch: everything stops, the tune waits
};

}  // namespace engine
