/*
 * Passes calls made on a handle to the tween it names, which is looked up again by id through the
 * runner each time, so the handle never holds a tween pointer that could dangle. Option setters
 * write straight to the tween found, while kill, pause and resume go through the runner, which has
 * its own rules for parts of sequences. With no runner, or an id the runner does not know, calls
 * do nothing or return false or zero.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenRunner.h"

namespace engine {

Tween* TweenHandle::find() const { return runner_ ? runner_->find(id_) : nullptr; }

TweenHandle TweenHandle::ease(Easing easing) const {
    if (Tween* t = find()) t->setEasing(easing);
    return *this;
}

TweenHandle TweenHandle::delay(float seconds) const {
    if (Tween* t = find()) t->setDelay(seconds);
    return *this;
}

TweenHandle TweenHandle::loops(int count, LoopMode mode) const {
    if (Tween* t = find()) t->setLoops(count, mode);
    return *this;
}

TweenHandle TweenHandle::unscaled(bool on) const {
    if (Tween* t = find()) t->setUnscaled(on);
    return *this;
}

TweenHandle TweenHandle::onComplete(std::function<void()> fn) const {
    if (Tween* t = find()) t->setOnComplete(std::move(fn));
    return *this;
}

TweenHandle TweenHandle::onStep(std::function<void(float)> fn) const {
    if (Tween* t = find()) t->setOnStep(std::move(fn));
    return *this;
}

TweenHandle TweenHandle::onLoop(std::function<void(int)> fn) const {
    if (Tween* t = find()) t->setOnLoop(std::move(fn));
    return *this;
}

void TweenHandle::kill(bool complete) const {
    if (runner_) runner_->kill(*this, complete);
}

void TweenHandle::pause() const {
    if (runner_) runner_->pause(*this);
}

void TweenHandle::resume() const {
    if (runner_) runner_->resume(*this);
}

bool TweenHandle::isPlaying() const { return runner_ && runner_->isPlaying(*this); }

bool TweenHandle::isAlive() const {
    const Tween* t = find();
    if (!t) return false;
    // A part is alive only while it and each sequence around it are neither dead nor without their
    // target.
    for (const Tween* x = t; x; x = x->parent()) {
        if (x->dead() || !x->target().alive()) return false;
    }
    // A finished top-level tween reads as ended even before the runner marks it dead; a finished
    // part still counts while its sequence lives.
    return !(t->finished() && !t->parent());
}

int TweenHandle::completedLoops() const {
    const Tween* t = find();
    return t ? t->completedLoops() : 0;
}

float TweenHandle::duration() const {
    const Tween* t = find();
    return t ? static_cast<float>(t->duration()) : 0.0f;
}

}  // namespace engine
