/*
 * Frees coroutine frames through Routine's handle and builds the waits that routines co_await.
 * Each factory sets just the kind with its length or condition; the awaiter then stores that wait
 * in the chain's shared state, where the scheduler stamps its start.
 */
#include "engine/time/Routine.h"

#include <cassert>

#include "engine/time/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A coroutine handle does not free its frame, so the old one is destroyed before being
        // replaced.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {

void WaitAwaiter::suspendInto(RoutineState& state, std::coroutine_handle<> h, RoutineWait wait) {
    // A routine only waits once a scheduler runs it; awaiting inside a never-started routine is a bug.
    assert(state.scheduler != nullptr && "a routine waited before it was started on a component");
    state.leaf = h;
    state.wait = std::move(wait);
    // Stamped after the move, since the wait's kind decides which clock is read.
    if (state.scheduler) state.scheduler->stampWait(state.wait);
}

}  // namespace detail

detail::WaitAwaiter seconds(float s) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameSeconds;
    w.seconds = s;
    return {std::move(w)};
}

detail::WaitAwaiter realSeconds(float s) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.seconds = s;
    return {std::move(w)};
}

detail::WaitAwaiter nextFrame() { return {RoutineWait{}}; }

detail::WaitAwaiter until(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.condition = std::move(condition);
    return {std::move(w)};
}

}  // namespace engine
