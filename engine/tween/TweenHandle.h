#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Easing.h"
#include "engine/tween/LoopMode.h"

namespace engine {

class Tween;
class TweenRunner;

// Names one tween. Safe to keep after the tween has ended, been killed or lost its target: it then
// does nothing and reads as not playing. Each setter hands the handle back, so a tween is made and
// set up in one statement. Set options before the tween first steps (and before adding it to a
// sequence, which places it by its length then). Must not outlive its scene.
class TweenHandle {
public:
    TweenHandle() = default;                            // names nothing
    TweenHandle(TweenRunner* runner, std::uint64_t id) : runner_(runner), id_(id) {}  // the runner's doing

    TweenHandle ease(Easing easing) const;                                  // shapes each loop (linear by default)
    TweenHandle delay(float seconds) const;                                 // waits before the first loop
    TweenHandle loops(int count, LoopMode mode = LoopMode::Restart) const;  // how many loops; −1 is endless
    TweenHandle unscaled(bool on = true) const;                             // steps with real time, not game time
    TweenHandle onComplete(std::function<void()> fn) const;                 // once, after the final step
    TweenHandle onStep(std::function<void(float eased)> fn) const;          // after every step, with eased progress
    TweenHandle onLoop(std::function<void(int loopsDone)> fn) const;        // at every loop end, the last one too

    void kill(bool complete = false) const;  // stops it; with `complete`, plays the rest at once first
    void pause() const;                      // holds it where it is
    void resume() const;                     // lets it go on
    bool isPlaying() const;                  // alive, not paused, not finished, target still there
    bool isAlive() const;                    // not ended or killed and its target still there (paused counts)
    int completedLoops() const;              // loop ends passed so far
    float duration() const;                  // seconds of one loop (a sequence: its whole timeline)
    std::uint64_t id() const { return id_; }  // 0 when it names nothing
    bool operator==(const TweenHandle& o) const { return runner_ == o.runner_ && id_ == o.id_; }

protected:
    Tween* find() const;  // the tween, while its runner still keeps it
    TweenRunner* runner() const { return runner_; }

private:
    TweenRunner* runner_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace engine
