#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavTileBuilder.h"

namespace engine {

// Threads that build tiles of the walkable surface away from the game thread. A batch carries its own
// copy of the boxes, so what it builds depends only on the level as it stood when it was handed over,
// never on when a thread got to it. Each thread has its own tile builder: Recast's context is not
// shared.
class NavTileWorkers {
public:
    // Tiles to build from one look at the level, and what came of them.
    struct Batch {
        std::vector<NavBox> surfaces;                // the walkable boxes when the batch was made
        std::vector<NavBox> obstacles;               // the obstacles then
        std::vector<std::pair<int, int>> tiles;      // (tx, tz) of each tile, in the order they join the mesh
        std::vector<NavTileBuilder::Tile> built;     // one per tile; read only after wait()
    };

    // How far behind the game's thread the builds run (a niceness: 0 equal, 19 last).
    static constexpr int kNiceness = 10;

    // `threads` threads (at least one), started with the first batch.
    NavTileWorkers(const NavSettings& settings, int threads);
    // Lets a build under way finish, drops the batches not started, and joins the threads.
    ~NavTileWorkers();
    NavTileWorkers(const NavTileWorkers&) = delete;
    NavTileWorkers& operator=(const NavTileWorkers&) = delete;

    // Hands the batch's tiles to the threads; the batch must stay where it is until wait() returns.
    void submit(Batch& batch);
    // Returns once every tile of the batch is built.
    void wait(const Batch& batch);

private:
    struct Task {
        Batch* batch;
        std::size_t index;
    };
    void run();

    NavSettings settings_;
    int threads_;
    std::mutex mutex_;
    std::condition_variable work_;  // a task was queued, or the workers are to stop
    std::condition_variable done_;  // a task was finished
    std::deque<Task> tasks_;
    std::unordered_map<const Batch*, std::size_t> unfinished_;  // tiles of each batch not built yet
    bool stopping_ = false;
    std::vector<std::thread> pool_;
};

}  // namespace engine
