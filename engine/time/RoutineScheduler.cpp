/*
 * Keeps routines and delayed calls as entries in start order and, once per update, resumes those
 * whose wait is over. Starting registers an entry in the id, owner and host indexes; ending one
 * destroys its coroutine and removes it from them at once. The dead entry itself stays in the list
 * until the pass ends, so the walk and the pointers to entries hold while callbacks start or stop
 * others.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/time/Clock.h"

namespace engine {

namespace {
// Waits are measured in doubles; this absorbs the rounding of summed frame times (15 × 1/60 s ≥ 0.25 s).
constexpr double kTimeTolerance = 1e-6;
}  // namespace

struct RoutineScheduler::Entry {
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    std::uint64_t host = 0;
    // a routine
    Routine::Handle root;
    // Points into the outermost routine's promise, so it dangles once root is destroyed.
    detail::RoutineState* state = nullptr;
    // a delayed call
    std::function<void()> call;
    CallKey key;
    double callStart = 0.0;
    std::uint64_t callFrame = 0;
    double callDelay = 0.0;
    double callPeriod = 0.0;

    bool isCall = false;
    bool dead = false;
    // Set while the entry's own code is on the stack; kill then just sets stopRequested.
    bool resuming = false;
    bool stopRequested = false;
};

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        // Destroying the outermost frame also frees the routines it awaits, as each awaiter holds
        // its child.
        if (!e->dead && e->root) e->root.destroy();
    }
}

void RoutineScheduler::stampWait(RoutineWait& wait) const {
    wait.startedFrame = clock_.frameCount();
    wait.startedAt = wait.kind == RoutineWait::Kind::RealSeconds ? clock_.realTime() : clock_.time();
}

RoutineHandle RoutineScheduler::start(Routine routine, std::uint64_t ownerId) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto entry = std::make_unique<Entry>();
    Entry& e = *entry;
    e.id = nextId_++;
    e.owner = ownerId;
    e.host = h.promise().hostId;
    e.root = h;
    e.state = &h.promise().ownState;
    e.state->scheduler = this;
    // The leaf starts as the routine itself, so the first resume enters its body.
    e.state->leaf = h;
    entries_.push_back(std::move(entry));
    byId_[e.id] = &e;
    byOwner_[e.owner].push_back(&e);
    // Indexed by host only when it differs from the owner, so no entry is reached through both
    // indexes under one id.
    if (e.host != 0 && e.host != e.owner) byHost_[e.host].push_back(&e);
    ++live_;
    RoutineHandle handle{e.id};
    resume(e);  // runs to the first wait (or to the end)
    return handle;
}

RoutineHandle RoutineScheduler::callLater(std::uint64_t ownerId, CallKey key, std::function<void()> fn,
                                          float delay, float period) {
    auto entry = std::make_unique<Entry>();
    Entry& e = *entry;
    e.id = nextId_++;
    e.owner = ownerId;
    e.isCall = true;
    e.call = std::move(fn);
    e.key = key;
    e.callStart = clock_.time();
    e.callFrame = clock_.frameCount();
    // A negative delay counts as zero, and the call still waits for a later frame.
    e.callDelay = std::max(0.0f, delay);
    e.callPeriod = period;
    entries_.push_back(std::move(entry));
    byId_[e.id] = &e;
    byOwner_[e.owner].push_back(&e);
    ++live_;
    return RoutineHandle{e.id};
}

bool RoutineScheduler::due(const Entry& e) const {
    if (e.isCall) {
        return clock_.frameCount() > e.callFrame &&
               clock_.time() - e.callStart + kTimeTolerance >= e.callDelay;
    }
    const RoutineWait& w = e.state->wait;
    // Even a wait of zero seconds lasts until the next frame.
    if (clock_.frameCount() <= w.startedFrame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::GameSeconds: return clock_.time() - w.startedAt + kTimeTolerance >= w.seconds;
        case RoutineWait::Kind::RealSeconds:
            return clock_.realTime() - w.startedAt + kTimeTolerance >= w.seconds;
        case RoutineWait::Kind::Until: return !w.condition || w.condition();
    }
    return true;
}

void RoutineScheduler::resume(Entry& e) {
    e.resuming = true;
    std::exception_ptr error;
    if (e.isCall) {
        try {
            // Repeating calls keep their beat: the next one is due a period after this one was due.
            if (e.callPeriod > 0.0) {
                // Counted from the due time, not the firing time: a call made at 10 s with delay 2
                // and period 0.5 is due at 12, then 12.5, even if the first fired at 12.03. After
                // a long frame, missed beats fire one per frame.
                e.callStart += e.callDelay;
                e.callDelay = e.callPeriod;
                e.callFrame = clock_.frameCount();
                e.call();
            } else {
                // Moved out and marked ended before it runs, so inside the function hasPendingCall
                // no longer counts this call and it can schedule itself again.
                auto fn = std::move(e.call);
                e.stopRequested = true;
                fn();
            }
        } catch (...) {
            error = std::current_exception();
        }
    } else {
        // Resumes the innermost waiting routine; when that one finishes, control passes to the
        // routine awaiting it, so root.done() tells whether the whole chain ended.
        e.state->leaf.resume();
        if (e.root.done()) e.stopRequested = true;
        // Taken out before kill destroys the frame that holds this state.
        error = std::exchange(e.state->error, nullptr);
    }
    e.resuming = false;
    // A failed routine or call never runs again; the scheduler stays whole for whoever handles the error.
    if (error) e.stopRequested = true;
    // Must follow the clearing of resuming, or kill would only set the flag again and return.
    if (e.stopRequested) kill(e);
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::kill(Entry& e) {
    if (e.dead) return;
    if (e.resuming) {
        // Destroying a coroutine frame while it runs is undefined; it ends at its next wait instead.
        e.stopRequested = true;
        return;
    }
    // Marked dead before the frame is destroyed, so a destructor in it that stops this same entry
    // returns early.
    e.dead = true;
    --live_;
    dirty_ = true;
    if (e.root) {
        Routine::Handle h = std::exchange(e.root, {});
        h.destroy();
    }
    e.call = nullptr;
    forget(e);
}

void RoutineScheduler::forget(Entry& e) {
    byId_.erase(e.id);
    auto drop = [&](std::unordered_map<std::uint64_t, std::vector<Entry*>>& index, std::uint64_t key) {
        auto it = index.find(key);
        if (it == index.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), &e), list.end());
        if (list.empty()) index.erase(it);
    };
    drop(byOwner_, e.owner);
    if (e.host != 0 && e.host != e.owner) drop(byHost_, e.host);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    auto it = byId_.find(handle.id);
    // Ids are not reused, so a handle to an ended entry finds nothing.
    if (it != byId_.end()) kill(*it->second);
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    auto it = byId_.find(handle.id);
    return it != byId_.end() && !it->second->stopRequested;
}

void RoutineScheduler::stopOwnedBy(std::uint64_t ownerId) {
    auto it = byOwner_.find(ownerId);
    if (it == byOwner_.end()) return;
    std::vector<Entry*> victims = it->second;  // kill() edits the index
    for (Entry* e : victims) kill(*e);
}

void RoutineScheduler::stopAllTouching(std::uint64_t id) {
    stopOwnedBy(id);
    auto it = byHost_.find(id);
    if (it == byHost_.end()) return;
    std::vector<Entry*> victims = it->second;
    for (Entry* e : victims) kill(*e);
}

void RoutineScheduler::cancelCalls(std::uint64_t ownerId, CallKey key) {
    auto it = byOwner_.find(ownerId);
    if (it == byOwner_.end()) return;
    std::vector<Entry*> victims;
    for (Entry* e : it->second) {
        if (e->isCall && e->key == key) victims.push_back(e);
    }
    // Gathered first, because kill removes entries from the list just searched.
    for (Entry* e : victims) kill(*e);
}

bool RoutineScheduler::hasPendingCall(std::uint64_t ownerId, CallKey key) const {
    auto it = byOwner_.find(ownerId);
    if (it == byOwner_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Entry* e) { return e->isCall && e->key == key && !e->stopRequested; });
}

void RoutineScheduler::update() {
    // Entries started during this pass are not looked at until the next frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Walked by index because a resumed routine may add entries and reallocate the vector; the
        // Entry objects themselves stay put.
        Entry& e = *entries_[i];
        // The dead test comes before due, which would read the state of a destroyed coroutine.
        if (e.dead || e.stopRequested || !due(e)) continue;
        resume(e);
    }
    // Skipped when resume throws; dirty_ stays set, so a later update sweeps the dead entries.
    compact();
}

void RoutineScheduler::compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

// Still counts an entry that was asked to stop while running, until its resume returns.
std::size_t RoutineScheduler::activeCount() const { return live_; }

}  // namespace engine
