#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// A timeline of tweens and callbacks, itself a tween: it has a delay, loops, an easing of its
// playhead and a completion of its own. Parts are placed at fixed times when they are added; a part
// begins (takes its start values) when the playhead reaches it, so it starts from whatever the parts
// before it left. Within one step, everything the playhead passes happens in time order, and what
// shares a time happens in the order it was added.
class Sequence : public Tween {
public:
    Sequence() = default;
    ~Sequence() override;

    void place(double at, std::unique_ptr<Tween> part);   // a part starting `at` seconds in
    void placeCall(double at, std::function<void()> fn);  // a callback `at` seconds in
    void addInterval(double seconds);                     // a pause after everything so far
    double end() const { return end_; }                   // where the next appended part goes
    double lastStart() const { return lastStart_; }       // where the last added item starts (join)
    // Silences every part (at any depth) that belongs to `target`; the sequence goes on.
    void killPartsOf(const TweenTarget& target);

protected:
    bool begin() override { return true; }
    void apply(int loop, double eased) override;
    void enterLoop(int loop, bool forward) override;
    void restoreStart() override;
    void onForget() override;

private:
    struct Item {
        double at;
        std::unique_ptr<Tween> part;  // a part, or
        std::function<void()> call;   // a callback
    };
    void sweepForward(double from, double to);
    void sweepBackward(double from, double to);
    void grow(double end);

    std::vector<Item> items_;
    double end_ = 0.0;
    double lastStart_ = 0.0;
    double playhead_ = -1.0;  // −1: before the start of this pass, so callbacks at 0 still fire
};

}  // namespace engine
