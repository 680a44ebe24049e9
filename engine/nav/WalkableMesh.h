#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavBox.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavTileBuilder.h"
#include "engine/nav/NavTileWorkers.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// The built walkable surface: a Detour mesh made of square tiles, the queue of tiles waiting to be
// rebuilt after a change, and the queries on it. Knows nothing of scene objects; it is given boxes.
class WalkableMesh {
public:
    // A point on the surface and the polygon that holds it.
    struct Spot {
        std::uint32_t polygon = 0;  // Detour polygon reference
        glm::vec3 point{0.0f};      // world position on the surface
    };

    explicit WalkableMesh(const NavSettings& settings);
    ~WalkableMesh();
    WalkableMesh(const WalkableMesh&) = delete;
    WalkableMesh& operator=(const WalkableMesh&) = delete;

    const NavSettings& settings() const { return settings_; }  // how it is built
    dtNavMesh* detourMesh() const { return mesh_.get(); }      // the Detour mesh, for the crowd and tools

    // Builds every tile the surfaces reach, replacing all there was; the rebuild queue empties and
    // rebuilds under way are dropped. `workers` > 1 builds tiles side by side; the result is the same.
    void buildAll(std::span<const NavBox> surfaces, std::span<const NavBox> obstacles, int workers = 1);
    // Queues every tile that a box spanning lo..hi can change (nothing happens until rebuildQueued).
    void markChanged(const glm::vec3& lo, const glm::vec3& hi);
    // Takes up to `maxTiles` queued tiles, oldest first, to be rebuilt from the boxes as they are now.
    // With rebuild workers (NavSettings::rebuildWorkers) they are built on those threads and join the
    // mesh at the next applyRebuilt(); without, they are built and joined here.
    int rebuildQueued(int maxTiles, std::span<const NavBox> surfaces, std::span<const NavBox> obstacles);
    // Joins the tiles taken by earlier rebuildQueued calls, in the order they were taken, waiting for
    // any still being built.
    void applyRebuilt();
    std::size_t queuedTiles() const { return queue_.size(); }  // tiles waiting for a rebuild to start
    std::size_t tilesInBuild() const;                          // tiles taken but not yet joined
    int tileCount() const;                                     // tiles holding walkable ground

    // The nearest point of the surface to `point` within `radius` (straight-line distance), or none.
    std::optional<Spot> nearest(const glm::vec3& point, float radius) const;
    // Length of the shortest walk between the surface points nearest to `from` and `to` (each within
    // the snap distance), or none when either is off the surface or no walk joins them.
    std::optional<float> pathLength(const glm::vec3& from, const glm::vec3& to) const;
    // The corners of the shortest walk from `from` toward `to` (each snapped as pathLength does), the
    // start first; when `to` cannot be reached, the walk to the reachable point nearest it. Empty when
    // either end is off the surface.
    std::vector<glm::vec3> pathCorners(const glm::vec3& from, const glm::vec3& to) const;
    // Length of the straight walk along a polygon corridor from `start` to `end`; none if Detour fails.
    std::optional<float> corridorLength(const glm::vec3& start, const glm::vec3& end,
                                        std::span<const std::uint32_t> polygons) const;

private:
    using TileKey = std::int64_t;
    static TileKey key(int tx, int tz);
    void replaceTile(int tx, int tz, NavTileBuilder::Tile tile);

    NavSettings settings_;
    NavTileBuilder builder_;
    struct MeshFree {
        void operator()(dtNavMesh* m) const;
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const;
    };
    std::unique_ptr<dtNavMesh, MeshFree> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::deque<TileKey> queue_;
    std::unordered_set<TileKey> queued_;
    // Rebuilds handed to the workers, oldest first. Declared before the workers, so that the threads
    // are joined before the batches they write into go.
    std::deque<std::unique_ptr<NavTileWorkers::Batch>> building_;
    std::unique_ptr<NavTileWorkers> workers_;  // null: rebuilds run on the calling thread
    mutable std::vector<float> straightPoints_;  // corridorLength's buffer, kept for its memory (main thread only)
};

}  // namespace engine
