#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/tween/Easing.h"
#include "engine/tween/LoopMode.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

class Sequence;

// One timed action. Its playhead counts seconds since it started (delay included); each move of the
// playhead becomes a loop and a progress in 0..1, eased, and written to the property. Because the
// state is a function of the playhead, a sequence can place it on a timeline and play it backwards.
// Made and owned by the TweenRunner; game code holds a TweenHandle.
class Tween {
public:
    Tween() = default;
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    std::uint64_t id() const { return id_; }                 // what its handles name
    const TweenTarget& target() const { return target_; }    // what it belongs to
    void setTarget(TweenTarget target) { target_ = target; }  // it dies with this
    double duration() const { return duration_; }            // seconds of one loop
    void setDuration(float seconds);                          // seconds of one loop (0 or more)
    float delay() const { return delay_; }                    // seconds before the first loop
    void setDelay(float seconds);                             // seconds before the first loop (0 or more)
    int loops() const { return loops_; }                      // loops asked for; −1 is endless
    LoopMode loopMode() const { return loopMode_; }           // how later loops play
    void setLoops(int count, LoopMode mode);                  // 0 counts as 1, −1 is endless
    const Easing& easing() const { return easing_; }          // the shape of each loop
    void setEasing(Easing easing) { easing_ = easing; }       // the shape of each loop
    bool unscaled() const { return unscaled_; }               // steps with real time
    void setUnscaled(bool on) { unscaled_ = on; }             // steps with real time, or game time
    void setOnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); }     // once, at the end
    void setOnStep(std::function<void(float)> fn) { onStep_ = std::move(fn); }        // every step, eased progress
    void setOnLoop(std::function<void(int)> fn) { onLoop_ = std::move(fn); }          // each loop end, loops done

    bool dead() const { return dead_; }              // killed, ended, or its target went
    bool finished() const { return finished_; }      // reached its end (a sequence part may replay)
    bool paused() const { return paused_; }          // held where it is
    void setPaused(bool paused) { paused_ = paused; }  // holds or releases it
    bool begun() const { return begun_; }            // start values taken
    double position() const { return pos_; }         // the playhead; −1 before its first step
    double length() const;                           // delay + loops × duration; infinite when endless
    int completedLoops() const { return completedLoops_; }  // loop ends passed
    Tween* parent() const { return parent_; }        // the sequence it is a part of, or null
    bool playing() const;                            // alive, unpaused and unfinished, up its sequences too

    // Moves the playhead to `to` (clamped to 0..length), writing the value there and firing what it
    // passes on the way: loop ends and the completion going forward, only the step going backward.
    void seek(double to);
    // Takes the start values now (the "from" tweens jump to their start as they are made).
    void startNow();
    // Plays the rest at once: the end value, the loop ends and the completion. An endless tween makes
    // the loop it is in its last.
    void completeNow();
    // Dies silently: no callback fires from now on.
    void die() { dead_ = true; }
    // Back to before its start with its start values written back (its sequence restarts).
    void rewind();
    // Back to before its start; start values are taken afresh next time (an incremental sequence).
    void forget();

protected:
    struct LoopPoint {
        int loop;
        double t;  // 0..1 within the loop, before easing and before a yoyo turns it round
    };

    // Takes the start values from the target; false if there is nothing to tween.
    virtual bool begin() = 0;
    // Writes the state of loop `loop` at eased progress `eased` (0 and 1 are exact; linear progress
    // stays in double, so a sequence's playhead lands on its parts' start times to the bit).
    virtual void apply(int loop, double eased) = 0;
    // A loop boundary was crossed into `loop` (forward) or back into it (backward).
    virtual void enterLoop(int loop, bool forward) { (void)loop, (void)forward; }
    // Writes the start values back (rewind); a sequence rewinds its parts instead.
    virtual void restoreStart() { apply(0, progressAt({0, 0.0})); }
    // Forgets start values (forget); a sequence forgets its parts too.
    virtual void onForget() {}

    // Where the playhead `x` falls: which loop, and how far into it.
    LoopPoint pointAt(double x) const;
    // The eased progress at that point (a yoyo's odd loops run backwards).
    double progressAt(LoopPoint p) const;
    // Not killed (nor any sequence around it) and its target still there; dies if the target went.
    bool stillGoing();
    // True while callbacks are held back (a sequence jumping to a loop's end while played backwards).
    bool quiet() const;
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // True while step reports are held back (a sequence between boundaries within one frame).
    bool stepsHeld() const;
    void holdSteps(bool hold) { holdSteps_ = hold; }
    // Loops as played: a part of a sequence, or a tween of no length, cannot be endless.
    int effectiveLoops() const;

    double duration_ = 0.0;  // double: a sequence's length is the end of its last part, to the bit

private:
    friend class TweenRunner;
    friend class Sequence;
    void fireLoop();

    std::uint64_t id_ = 0;
    std::unordered_map<std::uint64_t, Tween*>* registry_ = nullptr;  // the runner's id table
    TweenTarget target_;
    float delay_ = 0.0f;
    int loops_ = 1;
    LoopMode loopMode_ = LoopMode::Restart;
    Easing easing_;
    bool unscaled_ = false;
    std::function<void()> onComplete_;
    std::function<void(float)> onStep_;
    std::function<void(int)> onLoop_;

    Tween* parent_ = nullptr;  // its sequence
    double pos_ = -1.0;
    int completedLoops_ = 0;
    bool begun_ = false;
    bool finished_ = false;
    bool dead_ = false;
    bool paused_ = false;
    bool quiet_ = false;
    bool holdSteps_ = false;
    bool busy_ = false;               // being stepped by the runner right now
    bool completeRequested_ = false;  // kill(complete) arrived while busy
};

}  // namespace engine
