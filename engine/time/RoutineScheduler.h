#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/time/Routine.h"

namespace engine {

class Clock;

// Names one started routine or delayed call; stays safe to use after it has ended.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Identifies a delayed call by the member function it calls, so it can be cancelled by name.
struct CallKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const CallKey&) const = default;
    template <class M>
    static CallKey of(M method) {
        static_assert(sizeof(M) <= sizeof(bytes), "member function pointer too large for a call key");
        CallKey k;
        std::memcpy(k.bytes.data(), &method, sizeof(M));
        return k;
    }
};

// Runs timed routines and delayed calls once per frame, in the order they were started.
// Every entry has an owner (the component that started it); the scene stops an owner's entries when
// the owner's object leaves the active hierarchy or the owner is destroyed.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts `routine` for `ownerId` and runs it at once up to its first wait; rethrows what escapes it.
    RoutineHandle start(Routine routine, std::uint64_t ownerId);
    // Calls `fn` once after `delay` seconds, then every `period` seconds when `period` > 0.
    RoutineHandle callLater(std::uint64_t ownerId, CallKey key, std::function<void()> fn, float delay,
                            float period = 0.0f);
    // Ends a routine or call; safe on finished ones and from inside the routine itself.
    void stop(RoutineHandle handle);
    // True while the routine or call has not ended.
    bool running(RoutineHandle handle) const;
    // Ends everything `ownerId` started.
    void stopOwnedBy(std::uint64_t ownerId);
    // Ends everything `id` started and every routine that runs a method of `id`.
    void stopAllTouching(std::uint64_t id);
    // Cancels `ownerId`'s pending calls of the method named by `key`.
    void cancelCalls(std::uint64_t ownerId, CallKey key);
    // True if `ownerId` has a pending call of the method named by `key`.
    bool hasPendingCall(std::uint64_t ownerId, CallKey key) const;
    // Resumes the routines and fires the calls that are due this frame. An error escaping one ends it
    // (and the routines awaiting it) and is rethrown; the routines not yet resumed wait for the next call.
    void update();
    // Routines and calls not yet ended.
    std::size_t activeCount() const;

    // Records when a wait began (called as a routine suspends).
    void stampWait(RoutineWait& wait) const;
    const Clock& clock() const { return clock_; }  // the time these waits are measured in

private:
    struct Entry;
    bool due(const Entry& e) const;
    void resume(Entry& e);
    void kill(Entry& e);
    void forget(Entry& e);
    void compact();

    const Clock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::uint64_t, Entry*> byId_;
    std::unordered_map<std::uint64_t, std::vector<Entry*>> byOwner_;
    std::unordered_map<std::uint64_t, std::vector<Entry*>> byHost_;
    std::uint64_t nextId_ = 1;
    std::size_t live_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
