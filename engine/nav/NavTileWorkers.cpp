#include "engine/nav/NavTileWorkers.h"

#include <algorithm>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// On a machine with few cores the game's thread and the tile builds share them. Handed work, a
// builder must not take the core from the thread that woke it (the step would stand still for a
// scheduler slice, about a millisecond), and while both want a core the game's thread goes first: a
// build takes the time the frame leaves over instead of stretching the frame. What a tile comes out
// as, and the step it joins at, do not depend on when it was built.
void yieldToTheGame() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The batch class is never run ahead of the thread that wakes it.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    // Linux keeps a niceness per thread, under the thread's own id. A game started behind others
    // already keeps its own place; a thread may not move itself ahead anyway.
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno == 0 && now < NavTileWorkers::kNiceness) setpriority(PRIO_PROCESS, self, NavTileWorkers::kNiceness);
#endif
}

}  // namespace

NavTileWorkers::NavTileWorkers(const NavSettings& settings, int threads)
    : settings_(settings), threads_(std::max(1, threads)) {}

NavTileWorkers::~NavTileWorkers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    work_.notify_all();
    for (std::thread& t : pool_) t.join();
}

void NavTileWorkers::submit(Batch& batch) {
    batch.built.clear();
    batch.built.resize(batch.tiles.size());
    if (batch.tiles.empty()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Started on first use: a scene that never changes its ground never has the threads.
        while (static_cast<int>(pool_.size()) < threads_) pool_.emplace_back([this] { run(); });
        unfinished_[&batch] = batch.tiles.size();
        for (std::size_t i = 0; i < batch.tiles.size(); ++i) tasks_.push_back({&batch, i});
    }
    work_.notify_all();
}

void NavTileWorkers::wait(const Batch& batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The count is taken down under the lock after each tile is written, so once it is gone every
    // tile of the batch is in place and visible to this thread.
    done_.wait(lock, [&] { return !unfinished_.contains(&batch); });
}

void NavTileWorkers::run() {
    yieldToTheGame();
    NavTileBuilder builder(settings_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (stopping_) return;
        const Task task = tasks_.front();
        tasks_.pop_front();
        lock.unlock();
        // Only this thread writes this slot, and the batch's boxes are not touched until wait() returns.
        Batch& b = *task.batch;
        const auto [tx, tz] = b.tiles[task.index];
        b.built[task.index] = builder.build(tx, tz, b.surfaces, b.obstacles);
        lock.lock();
        auto it = unfinished_.find(task.batch);
        if (--it->second == 0) {
            unfinished_.erase(it);
            done_.notify_all();
        }
    }
}

}  // namespace engine
