/*
 * Turns boxes into Detour tiles, keeps the tiled mesh current as boxes change, and answers
 * nearest-point and path questions on it. Tiles reach the mesh through one door, replaceTile, on
 * the calling thread; worker threads only produce tile data. A change goes from markChanged into
 * the queue, from rebuildQueued into a batch, and from applyRebuilt into the mesh, so with workers
 * a rebuilt tile is not seen by queries before that last call. Path queries first snap both ends
 * to the surface, then find a corridor of polygons, then pull it straight into corners.
 */
#include "engine/nav/WalkableMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/time/Log.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "Spot::polygon holds a 32-bit Detour reference");

namespace {

// 12 bits of tile and 10 of polygon leave Detour the 10 bits of salt it asks for in a 32-bit reference.
constexpr int kMaxTiles = 1 << 12;
constexpr int kMaxPolysPerTile = 1 << 10;
constexpr int kQueryNodes = 32768;  // enough for a walk across the whole level
// Longest corridor a path search can return. Detour cuts a longer one at its far end, so
// pathLength reports none for it and pathCorners leads only to the last polygon kept.
constexpr int kMaxPathPolys = 4096;

// Collects the exact nearest point among every polygon in a search box. Detour's own nearest-polygon
// search prefers a polygon under the point over a closer one beside it; we want straight-line distance.
class NearestQuery final : public dtPolyQuery {
public:
    NearestQuery(const dtNavMeshQuery& query, const float* center) : query_(query) { dtVcopy(center_, center); }

    // Detour may hand over the polygons in several batches, so the best candidate lives in members
    // and carries over from call to call. Distances are compared squared; the root is taken only
    // in distance().
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], center_, closest, nullptr))) continue;
            const float d = dtVdistSqr(closest, center_);
            if (d < best_) {
                best_ = d;
                ref_ = refs[i];
                dtVcopy(point_, closest);
            }
        }
    }

    dtPolyRef ref() const { return ref_; }
    const float* point() const { return point_; }
    float distance() const { return std::sqrt(best_); }

private:
    const dtNavMeshQuery& query_;
    float center_[3];
    // The first polygon that yields a point beats this value. If none does, ref_ stays 0, Detour's
    // null reference, and nearest() takes that as nothing found.
    float best_ = FLT_MAX;
    dtPolyRef ref_ = 0;
    float point_[3] = {0, 0, 0};
};

// Floor, not a plain cast, because a cast rounds toward zero: with size 10, v = -3 gives tile -1
// here, while a cast would give 0 and merge the tiles on both sides of the origin.
int tileCoord(float v, float size) { return static_cast<int>(std::floor(v / size)); }

}  // namespace

void WalkableMesh::MeshFree::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void WalkableMesh::QueryFree::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }

WalkableMesh::WalkableMesh(const NavSettings& settings)
    : settings_(settings),
      builder_(settings),
      mesh_(dtAllocNavMesh()),
      query_(dtAllocNavMeshQuery()),
      filter_(std::make_unique<dtQueryFilter>()) {
    dtNavMeshParams params{};
    // The origin has to stay at zero: tileCoord divides raw world coordinates by the tile size,
    // and its results must name the same tiles as Detour's own grid.
    params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
    params.tileWidth = builder_.tileSize();
    params.tileHeight = builder_.tileSize();
    params.maxTiles = kMaxTiles;
    params.maxPolys = kMaxPolysPerTile;
    mesh_->init(&params);
    query_->init(mesh_.get(), kQueryNodes);
    if (settings.rebuildWorkers > 0) {
        // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
        // Asking for 8 workers on 4 cores gives 4.
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        workers_ = std::make_unique<NavTileWorkers>(settings, std::min(settings.rebuildWorkers, cores));
    }
}

// Defined here because the header only forward-declares dtQueryFilter, and its unique_ptr needs
// the complete type to delete it.
WalkableMesh::~WalkableMesh() = default;

// Packs tx into the high half and tz into the low half. tz goes through an unsigned type so that a
// negative value does not sign-extend over tx: (2, -1) becomes 0x00000002FFFFFFFF, which
// rebuildQueued unpacks to 2 and -1.
WalkableMesh::TileKey WalkableMesh::key(int tx, int tz) {
    return (static_cast<TileKey>(tx) << 32) | static_cast<std::uint32_t>(tz);
}

int WalkableMesh::tileCount() const {
    int n = 0;
    const dtNavMesh* mesh = mesh_.get();
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // Detour keeps a fixed array of tile slots; a slot without a header is free.
        if (tile && tile->header) ++n;
    }
    return n;
}

// Takes the old tile out first, since Detour refuses a second tile at the same place and layer. An
// empty new tile therefore leaves a hole, which is how ground that has vanished leaves the mesh.
void WalkableMesh::replaceTile(int tx, int tz, NavTileBuilder::Tile tile) {
    if (const dtTileRef old = mesh_->getTileRefAt(tx, tz, 0)) mesh_->removeTile(old, nullptr, nullptr);
    if (tile.empty()) return;
    const int size = tile.size();
    unsigned char* data = tile.release();
    // Polygon indices have 10 bits in a reference, so 1024 polygons (0 to 1023) still fit, while
    // one more would spill into the bits that name the tile.
    if (reinterpret_cast<const dtMeshHeader*>(data)->polyCount > kMaxPolysPerTile) {
        Log::diagnostic("walkable surface: tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                        ") has more than " + std::to_string(kMaxPolysPerTile) + " polygons and is left out");
        dtFree(data);
        return;
    }
    // DT_TILE_FREE_DATA passes ownership of the data to the mesh, which frees it when the tile is
    // removed. When the add fails, ownership stays here, so it is freed by hand.
    if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
}

void WalkableMesh::buildAll(std::span<const NavBox> surfaces, std::span<const NavBox> obstacles, int workers) {
    queue_.clear();
    queued_.clear();
    // What is being rebuilt came from an older look at the level than this build's: it is dropped.
    for (const auto& batch : building_) workers_->wait(*batch);
    building_.clear();
    // The const pointer selects Detour's public getTile; the non-const overload is private.
    const dtNavMesh* readOnly = mesh_.get();
    for (int i = 0; i < readOnly->getMaxTiles(); ++i) {
        const dtMeshTile* tile = readOnly->getTile(i);
        if (tile && tile->header) mesh_->removeTile(mesh_->getTileRef(tile), nullptr, nullptr);
    }

    // Every tile under a surface, once, in a fixed order.
    const float size = builder_.tileSize();
    std::vector<std::pair<int, int>> tiles;
    // Surfaces can share tiles, and building one twice would waste work. The order follows the
    // boxes, then z, then x, and does not depend on the set's own order.
    std::unordered_set<TileKey> seen;
    for (const NavBox& box : surfaces) {
        for (int tz = tileCoord(box.min().z, size); tz <= tileCoord(box.max().z, size); ++tz) {
            for (int tx = tileCoord(box.min().x, size); tx <= tileCoord(box.max().x, size); ++tx) {
                if (seen.insert(key(tx, tz)).second) tiles.emplace_back(tx, tz);
            }
        }
    }

    std::vector<NavTileBuilder::Tile> built(tiles.size());
    // No more threads than tiles: 8 workers for 3 tiles become 3. With no tiles the count becomes
    // 1, and the serial loop simply runs zero times.
    workers = std::max(1, std::min<int>(workers, static_cast<int>(tiles.size())));
    if (workers == 1) {
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            built[i] = builder_.build(tiles[i].first, tiles[i].second, surfaces, obstacles);
        }
    } else {
        // Each worker has its own builder and writes only its own slots; tiles join the mesh below in
        // list order, so the mesh is the same however the work was shared out.
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&] {
                NavTileBuilder builder(settings_);
                // The atomic increment hands each index to exactly one thread, so a thread that
                // draws quick tiles just takes more of them.
                for (std::size_t i = next++; i < tiles.size(); i = next++) {
                    built[i] = builder.build(tiles[i].first, tiles[i].second, surfaces, obstacles);
                }
            });
        }
        // The threads hold references to this function's locals and write into `built`, so they
        // must end before the results are read.
        for (std::thread& t : threads) t.join();
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) replaceTile(tiles[i].first, tiles[i].second, std::move(built[i]));
}

// Widens the box by the builder's reach, because a change also affects tiles it does not touch
// itself. With size 10 and reach 1, a box from x = 10.5 to 12 covers 9.5 to 13 and queues tiles 0
// and 1. A tile already waiting keeps its place in the queue.
void WalkableMesh::markChanged(const glm::vec3& lo, const glm::vec3& hi) {
    const float size = builder_.tileSize();
    const float reach = builder_.reach();
    for (int tz = tileCoord(lo.z - reach, size); tz <= tileCoord(hi.z + reach, size); ++tz) {
        for (int tx = tileCoord(lo.x - reach, size); tx <= tileCoord(hi.x + reach, size); ++tx) {
            if (queued_.insert(key(tx, tz)).second) queue_.push_back(key(tx, tz));
        }
    }
}

int WalkableMesh::rebuildQueued(int maxTiles, std::span<const NavBox> surfaces, std::span<const NavBox> obstacles) {
    auto batch = std::make_unique<NavTileWorkers::Batch>();
    while (static_cast<int>(batch->tiles.size()) < maxTiles && !queue_.empty()) {
        const TileKey k = queue_.front();
        queue_.pop_front();
        // Forgotten as soon as it is taken, not when it is joined, so a change that comes during
        // the build can queue the tile again.
        queued_.erase(k);
        batch->tiles.emplace_back(static_cast<int>(k >> 32), static_cast<int>(static_cast<std::int32_t>(k & 0xffffffff)));
    }
    const int taken = static_cast<int>(batch->tiles.size());
    if (taken == 0) return 0;
    if (!workers_) {
        for (const auto& [tx, tz] : batch->tiles) replaceTile(tx, tz, builder_.build(tx, tz, surfaces, obstacles));
        return taken;
    }
    // The threads read the boxes long after the caller's spans may have changed: they get a copy.
    batch->surfaces.assign(surfaces.begin(), surfaces.end());
    batch->obstacles.assign(obstacles.begin(), obstacles.end());
    workers_->submit(*batch);
    // Moving the pointer leaves the batch itself where it is on the heap, so what the workers were
    // given in submit stays valid.
    building_.push_back(std::move(batch));
    return taken;
}

void WalkableMesh::applyRebuilt() {
    while (!building_.empty()) {
        const std::unique_ptr<NavTileWorkers::Batch> batch = std::move(building_.front());
        building_.pop_front();
        // Blocks until this batch is finished, even if later ones are ready, which keeps the
        // joining order equal to the order of taking.
        workers_->wait(*batch);
        // A tile taken twice joins twice, the later build last: the mesh ends as the level last stood.
        for (std::size_t i = 0; i < batch->tiles.size(); ++i)
            replaceTile(batch->tiles[i].first, batch->tiles[i].second, std::move(batch->built[i]));
    }
}

// Counts a tile once for each batch it is in, so one taken twice counts as two.
std::size_t WalkableMesh::tilesInBuild() const {
    std::size_t n = 0;
    for (const auto& batch : building_) n += batch->tiles.size();
    return n;
}

std::optional<WalkableMesh::Spot> WalkableMesh::nearest(const glm::vec3& point, float radius) const {
    // Written as a negation so that NaN is turned away along with negative radii.
    if (!(radius >= 0.0f)) return std::nullopt;
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {radius, radius, radius};
    NearestQuery q(*query_, center);
    query_->queryPolygons(center, extents, filter_.get(), &q);
    // The search box reaches further at its corners than the radius: with radius 2, a point offset
    // by 1.5 on each axis lies in the box but about 2.6 away, and is refused here.
    if (!q.ref() || q.distance() > radius) return std::nullopt;
    return Spot{q.ref(), glm::vec3(q.point()[0], q.point()[1], q.point()[2])};
}

std::optional<float> WalkableMesh::pathLength(const glm::vec3& from, const glm::vec3& to) const {
    const std::optional<Spot> a = nearest(from, settings_.snapDistance);
    const std::optional<Spot> b = nearest(to, settings_.snapDistance);
    if (!a || !b) return std::nullopt;
    // Both ends on the same polygon give a corridor of one polygon, and the length is then the
    // direct distance.
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int count = 0;
    const float start[3] = {a->point.x, a->point.y, a->point.z};
    const float end[3] = {b->point.x, b->point.y, b->point.z};
    const dtStatus status =
        query_->findPath(a->polygon, b->polygon, start, end, filter_.get(), path.data(), &count, kMaxPathPolys);
    // A partial result stops at the polygon nearest the goal: that is "cannot get there".
    if (dtStatusFailed(status) || count == 0 || path[count - 1] != b->polygon) return std::nullopt;
    return corridorLength(a->point, b->point, std::span<const std::uint32_t>(path.data(), count));
}

std::vector<glm::vec3> WalkableMesh::pathCorners(const glm::vec3& from, const glm::vec3& to) const {
    const std::optional<Spot> a = nearest(from, settings_.snapDistance);
    const std::optional<Spot> b = nearest(to, settings_.snapDistance);
    if (!a || !b) return {};
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int count = 0;
    const float start[3] = {a->point.x, a->point.y, a->point.z};
    float end[3] = {b->point.x, b->point.y, b->point.z};
    const dtStatus status =
        query_->findPath(a->polygon, b->polygon, start, end, filter_.get(), path.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return {};
    // A partial corridor ends short of the goal: aim for its last polygon's point nearest the goal.
    if (path[count - 1] != b->polygon) {
        float closest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(path[count - 1], end, closest, nullptr))) return {};
        dtVcopy(end, closest);
    }
    // Room for the start, the end and a turn per polygon, three floats each: 3 polygons give 5
    // points and 15 floats.
    std::vector<float> points(static_cast<std::size_t>(count + 2) * 3);
    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, path.data(), count, points.data(), nullptr, nullptr,
                                                &corners, count + 2))) {
        return {};
    }
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(corners));
    for (int i = 0; i < corners; ++i) out.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    return out;
}

std::optional<float> WalkableMesh::corridorLength(const glm::vec3& start, const glm::vec3& end,
                                                  std::span<const std::uint32_t> polygons) const {
    if (polygons.empty()) return std::nullopt;
    const int maxPoints = static_cast<int>(polygons.size()) + 2;
    // Kept between calls: every walking agent's remaining distance comes here, every frame.
    std::vector<float>& points = straightPoints_;
    // Only ever grows, so it can hold stale points from a longer corridor; `count` tells how many
    // belong to this call.
    if (points.size() < static_cast<std::size_t>(maxPoints) * 3) points.resize(static_cast<std::size_t>(maxPoints) * 3);
    int count = 0;
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    if (dtStatusFailed(query_->findStraightPath(s, e, polygons.data(), static_cast<int>(polygons.size()), points.data(),
                                                nullptr, nullptr, &count, maxPoints))) {
        return std::nullopt;
    }
    float length = 0.0f;
    // Adds up the legs between neighbouring corners: (0,0,0), (3,0,4), (3,0,10) gives 5 + 6 = 11.
    // A single corner gives 0.
    for (int i = 1; i < count; ++i) length += dtVdist(&points[(i - 1) * 3], &points[i * 3]);
    return length;
}

}  // namespace engine
