/*
 * Gives each component its identity and passes most other requests on to the scene its object
 * lives in. The constructor takes a serial and a handle slot; routines and delayed calls are filed
 * with the scene's scheduler under that serial, so they can later be stopped by owner.
 * transform(), scene() and the scheduler calls without a guard need object_ to be set first.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
std::uint64_t serialCounter = 1;
}  // namespace

Component::Component() : serial_(serialCounter++) { index_ = detail::allocateComponentSlot(this, generation_); }

std::uint64_t Component::nextSerial() { return serialCounter; }

Component::~Component() {
    // The scene gives the slot back when it marks the component destroyed and zeroes index_, so a
    // nonzero index here means the slot is still held.
    if (index_) detail::releaseComponentSlot(index_);
}

Transform& Component::transform() const { return object_->transform(); }

Scene& Component::scene() const { return object_->scene(); }

void Component::describe(FieldVisitor&) {}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->scene().refreshRunning(*this);
}

RoutineScheduler& Component::scheduler() const { return object_->scene().scheduler(); }

RoutineHandle Component::startRoutine(Routine routine) {
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) return {};
    return scheduler().start(std::move(routine), serial_);
}

void Component::stopRoutine(RoutineHandle handle) { scheduler().stop(handle); }

void Component::stopAllRoutines() { scheduler().stopOwnedBy(serial_); }

bool Component::isRunning(RoutineHandle handle) const { return scheduler().running(handle); }

RoutineHandle Component::scheduleCall(CallKey key, std::function<void()> fn, float delay, float period) {
    if (destroyed_ || !object_ || !object_->activeInHierarchy()) return {};
    return scheduler().callLater(serial_, key, std::move(fn), delay, period);
}

}  // namespace engine
