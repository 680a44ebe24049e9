#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {

Sequence::~Sequence() = default;

void Sequence::grow(double end) {
    end_ = std::max(end_, end);
    duration_ = end_;
}

void Sequence::place(double at, std::unique_ptr<Tween> part) {
    at = std::max(0.0, at);
    part->parent_ = this;
    lastStart_ = at;
    const double partEnd = at + part->length();  // after parent_ is set: an endless part counts one loop
    items_.push_back({at, std::move(part), {}});
    grow(partEnd);
}

void Sequence::placeCall(double at, std::function<void()> fn) {
    at = std::max(0.0, at);
    lastStart_ = at;
    items_.push_back({at, nullptr, std::move(fn)});
    grow(at);
}

void Sequence::addInterval(double seconds) {
    lastStart_ = end_;
    grow(end_ + std::max(0.0, seconds));
}

void Sequence::killPartsOf(const TweenTarget& target) {
    for (Item& it : items_) {
        if (!it.part) continue;
        if (it.part->target() == target) it.part->die();
        if (auto* inner = dynamic_cast<Sequence*>(it.part.get())) inner->killPartsOf(target);
    }
}

void Sequence::apply(int loop, double eased) {
    (void)loop;
    // The playhead is eased time; an easing that overshoots is held to the timeline.
    const double to = eased >= 1.0 ? end_ : eased <= 0.0 ? 0.0 : std::min(end_, end_ * eased);
    if (to >= playhead_) {
        sweepForward(playhead_, to);
    } else {
        sweepBackward(playhead_, to);
    }
}

void Sequence::sweepForward(double from, double to) {
    // One sub-step per boundary (a part's start or end, a callback) passed, so that a long frame still
    // does things in time order: the part that ends first completes before the one after it begins.
    double t = from;
    for (;;) {
        double next = to;
        for (const Item& it : items_) {
            if (it.at > t && it.at < next) next = it.at;
            if (it.part) {
                const double e = it.at + it.part->length();
                if (e > t && e < next) next = e;
            }
        }
        // A part reports its step once a frame, at the frame's final position (or at its end).
        const bool wasHeld = holdSteps_;
        holdSteps(wasHeld || next < to);
        for (Item& it : items_) {
            if (it.part) {
                Tween& p = *it.part;
                if (p.dead() || it.at > next) continue;
                const double local = std::min(next - it.at, p.length());
                if (local <= p.position()) continue;  // already there: a finished part leaves its property alone
                p.seek(local);
            } else if (it.at > t && it.at <= next && it.call && !quiet()) {
                it.call();
            }
            if (!stillGoing()) {
                holdSteps(wasHeld);
                return;
            }
        }
        holdSteps(wasHeld);
        playhead_ = next;
        if (next >= to) return;
        t = next;
    }
}

void Sequence::sweepBackward(double from, double to) {
    // The mirror image: later parts first, so the earliest part's start value is written last.
    double t = from;
    for (;;) {
        double next = to;
        for (const Item& it : items_) {
            if (it.at < t && it.at > next) next = it.at;
            if (it.part) {
                const double e = it.at + it.part->length();
                if (e < t && e > next) next = e;
            }
        }
        const bool wasHeld = holdSteps_;
        holdSteps(wasHeld || next > to);
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            if (it->part) {
                Tween& p = *it->part;
                if (p.dead() || p.position() < 0.0) continue;  // never reached in this pass
                const double local = std::clamp(next - it->at, 0.0, p.length());
                if (local >= p.position()) continue;
                p.seek(local);
            } else if (it->at < t && it->at >= next && it->call && !quiet()) {
                it->call();
            }
            if (!stillGoing()) {
                holdSteps(wasHeld);
                return;
            }
        }
        holdSteps(wasHeld);
        playhead_ = next;
        if (next <= to) return;
        t = next;
    }
}

void Sequence::enterLoop(int loop, bool forward) {
    (void)loop;
    if (loopMode() == LoopMode::Yoyo) return;  // the playhead just turns round
    if (forward) {
        if (loopMode() == LoopMode::Restart) {
            restoreStart();
        } else {
            onForget();  // incremental: every part takes its start afresh from where the last loop left it
        }
        return;
    }
    // Played backwards into the previous loop (this sequence is a part of a yoyo): that loop ended
    // with every part at its end, so jump there without telling anyone.
    const bool wasQuiet = quiet_;
    setQuiet(true);
    playhead_ = -1.0;
    sweepForward(-1.0, end_);
    setQuiet(wasQuiet);
}

void Sequence::restoreStart() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->part) it->part->rewind();
    }
    playhead_ = -1.0;
}

void Sequence::onForget() {
    for (Item& it : items_) {
        if (it.part) it.part->forget();
    }
    playhead_ = -1.0;
}

}  // namespace engine
