#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

// Names a sequence and builds it: parts are tweens just made (not yet stepped, in no other sequence);
// they leave the runner and play on the sequence's timeline. Build it in the statement that makes it:
// once it has stepped, or once it is itself a part, it takes no more.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;                                                   // names nothing
    SequenceHandle(TweenRunner* runner, std::uint64_t id) : TweenHandle(runner, id) {}  // the runner's doing

    SequenceHandle append(TweenHandle part) const;               // after everything so far
    SequenceHandle join(TweenHandle part) const;                 // alongside the item added last (same start)
    SequenceHandle insert(float at, TweenHandle part) const;     // `at` seconds from the sequence's start
    SequenceHandle interval(float seconds) const;                // a pause after everything so far
    SequenceHandle call(std::function<void()> fn) const;         // a callback after everything so far
    SequenceHandle callAt(float at, std::function<void()> fn) const;  // a callback `at` seconds in

    // The tween options, handing back the sequence handle.
    SequenceHandle ease(Easing easing) const;                                  // eases the playhead
    SequenceHandle delay(float seconds) const;                                 // waits before the first loop
    SequenceHandle loops(int count, LoopMode mode = LoopMode::Restart) const;  // −1 is endless
    SequenceHandle unscaled(bool on = true) const;                             // real time, not game time
    SequenceHandle onComplete(std::function<void()> fn) const;                 // once, after the final step
    SequenceHandle onStep(std::function<void(float eased)> fn) const;          // after every step
    SequenceHandle onLoop(std::function<void(int loopsDone)> fn) const;        // at every loop end
};

}  // namespace engine
