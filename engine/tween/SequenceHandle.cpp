/*
 * Lets a sequence be built and configured in one chained statement. The calls that add something
 * go to the runner with this handle, most with a placement and a time; the option calls go to the
 * TweenHandle method of the same name. Each method returns a copy of the handle, so the chain can
 * go on adding parts after an option.
 */
#include "engine/tween/SequenceHandle.h"

#include "engine/tween/TweenRunner.h"

namespace engine {

SequenceHandle SequenceHandle::append(TweenHandle part) const {
    // With a null runner nothing is added, but the handle is still returned and the chain carries
    // on.
    if (runner()) runner()->addPart(*this, part, TweenRunner::Placement::Append, 0.0);
    return *this;
}

SequenceHandle SequenceHandle::join(TweenHandle part) const {
    // A pause moves the sequence's lastStart_ too: after a first part of 2 s and interval(1) it is
    // 2, where the pause begins.
    if (runner()) runner()->addPart(*this, part, TweenRunner::Placement::Join, 0.0);
    return *this;
}

SequenceHandle SequenceHandle::insert(float at, TweenHandle part) const {
    if (runner()) runner()->addPart(*this, part, TweenRunner::Placement::At, at);
    return *this;
}

SequenceHandle SequenceHandle::interval(float seconds) const {
    if (runner()) runner()->addInterval(*this, seconds);
    return *this;
}

SequenceHandle SequenceHandle::call(std::function<void()> fn) const {
    if (runner()) runner()->addCall(*this, std::move(fn), TweenRunner::Placement::Append, 0.0);
    return *this;
}

SequenceHandle SequenceHandle::callAt(float at, std::function<void()> fn) const {
    // Sequence::placeCall raises a negative time to 0, and a time past the end lengthens the
    // sequence.
    if (runner()) runner()->addCall(*this, std::move(fn), TweenRunner::Placement::At, at);
    return *this;
}

SequenceHandle SequenceHandle::ease(Easing easing) const {
    // The base name is needed: a plain ease(easing) would call this method again without end.
    TweenHandle::ease(easing);
    return *this;
}

SequenceHandle SequenceHandle::delay(float seconds) const {
    TweenHandle::delay(seconds);
    return *this;
}

SequenceHandle SequenceHandle::loops(int count, LoopMode mode) const {
    TweenHandle::loops(count, mode);
    return *this;
}

SequenceHandle SequenceHandle::unscaled(bool on) const {
    TweenHandle::unscaled(on);
    return *this;
}

SequenceHandle SequenceHandle::onComplete(std::function<void()> fn) const {
    TweenHandle::onComplete(std::move(fn));
    return *this;
}

SequenceHandle SequenceHandle::onStep(std::function<void(float)> fn) const {
    TweenHandle::onStep(std::move(fn));
    return *this;
}

SequenceHandle SequenceHandle::onLoop(std::function<void(int)> fn) const {
    TweenHandle::onLoop(std::move(fn));
    return *this;
}

}  // namespace engine
