#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// Frame times are floats summed in double; 30 frames of 1/60 s land a hair off 0.5 s either way.
// A playhead this close to a loop boundary or the end counts as on it.
constexpr double kEps = 1e-6;
}  // namespace

Tween::~Tween() {
    if (registry_) registry_->erase(id_);
}

void Tween::setDuration(float seconds) { duration_ = std::max(0.0f, seconds); }

void Tween::setDelay(float seconds) { delay_ = std::max(0.0f, seconds); }

void Tween::setLoops(int count, LoopMode mode) {
    loops_ = count < 0 ? -1 : std::max(1, count);
    loopMode_ = mode;
}

int Tween::effectiveLoops() const {
    // An endless part would hold its sequence forever, and an endless tween of no length would loop
    // forever within one step: both play one loop.
    if (loops_ < 0) return (parent_ || duration_ <= 0.0) ? 1 : -1;
    return loops_;
}

double Tween::length() const {
    const int n = effectiveLoops();
    if (n < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay_) + duration_ * n;
}

bool Tween::playing() const {
    for (const Tween* t = this; t; t = t->parent_) {
        if (t->dead_ || t->paused_ || !t->target_.alive()) return false;
    }
    return !finished_;
}

Tween::LoopPoint Tween::pointAt(double x) const {
    const int n = effectiveLoops();
    if (n > 0 && x >= length()) return {n - 1, 1.0};
    const double u = x - delay_;
    if (u <= 0.0 || duration_ <= 0.0) return {0, 0.0};
    const double k = std::floor((u + kEps) / duration_);
    if (n > 0 && k >= n) return {n - 1, 1.0};
    return {static_cast<int>(k), std::clamp((u - k * duration_) / duration_, 0.0, 1.0)};
}

double Tween::progressAt(LoopPoint p) const {
    const double t = (loopMode_ == LoopMode::Yoyo && p.loop % 2 == 1) ? 1.0 - p.t : p.t;
    if (easing_.curve() == Ease::Linear) return t;
    return easing_(static_cast<float>(t));
}

bool Tween::stillGoing() {
    for (const Tween* t = this; t; t = t->parent_) {
        if (t->dead_) return false;
    }
    if (!target_.alive()) {
        dead_ = true;  // silently: the target is gone, so is everything it would have been told
        return false;
    }
    return true;
}

bool Tween::stepsHeld() const {
    for (const Tween* t = this; t; t = t->parent_) {
        if (t->holdSteps_) return true;
    }
    return false;
}

bool Tween::quiet() const {
    for (const Tween* t = this; t; t = t->parent_) {
        if (t->quiet_) return true;
    }
    return false;
}

void Tween::fireLoop() {
    if (onLoop_ && !quiet()) onLoop_(completedLoops_);
}

void Tween::startNow() {
    if (begun_ || !stillGoing()) return;
    if (!begin()) {
        dead_ = true;
        return;
    }
    begun_ = true;
    restoreStart();
}

void Tween::seek(double to) {
    if (!stillGoing()) return;
    const double len = length();
    to = std::clamp(to, 0.0, len);
    if (std::isfinite(len) && to >= len - kEps) to = len;
    if (!begun_) {
        if (to < delay_) {  // still waiting out the delay: nothing is taken or written yet
            pos_ = to;
            return;
        }
        if (!begin()) {
            dead_ = true;
            return;
        }
        begun_ = true;
        if (!stillGoing()) return;
    } else if (to == pos_ || (to < delay_ && pos_ <= delay_)) {
        pos_ = to;
        return;  // nothing moves
    }

    const double from = std::max(pos_, static_cast<double>(delay_));
    const LoopPoint a = pointAt(from);
    const LoopPoint b = pointAt(to);
    if (to >= from) {
        // Every loop end on the way is written exactly before the next loop starts from it.
        for (int k = a.loop; k < b.loop; ++k) {
            apply(k, progressAt({k, 1.0}));
            if (!stillGoing()) return;
            completedLoops_ = k + 1;
            fireLoop();
            if (!stillGoing()) return;
            enterLoop(k + 1, true);
            if (!stillGoing()) return;
        }
        const double eased = progressAt(b);
        apply(b.loop, eased);
        pos_ = to;
        if (!stillGoing()) return;
        // Reaching the end is always reported, so the last report a tween gives is its end.
        if (onStep_ && !quiet() && (to >= len || !stepsHeld())) {
            onStep_(static_cast<float>(eased));
            if (!stillGoing()) return;
        }
        if (to >= len && !finished_) {
            finished_ = true;
            completedLoops_ = b.loop + 1;
            fireLoop();
            if (!stillGoing()) return;
            if (onComplete_ && !quiet()) onComplete_();
        }
        return;
    }
    for (int k = a.loop; k > b.loop; --k) {
        apply(k, progressAt({k, 0.0}));
        if (!stillGoing()) return;
        enterLoop(k - 1, false);
        if (!stillGoing()) return;
    }
    finished_ = false;
    completedLoops_ = b.loop;
    const double eased = progressAt(b);
    apply(b.loop, eased);
    pos_ = to;
    if (!stillGoing()) return;
    if (onStep_ && !quiet() && !stepsHeld()) onStep_(static_cast<float>(eased));
}

void Tween::completeNow() {
    if (dead_ || finished_) return;
    if (effectiveLoops() < 0) {
        loops_ = pointAt(std::max(pos_, static_cast<double>(delay_))).loop + 1;
    }
    seek(length());
}

void Tween::rewind() {
    if (begun_ && !dead_ && target_.alive()) restoreStart();
    pos_ = -1.0;
    finished_ = false;
    completedLoops_ = 0;
}

void Tween::forget() {
    onForget();
    begun_ = false;
    pos_ = -1.0;
    finished_ = false;
    completedLoops_ = 0;
}

}  // namespace engine
