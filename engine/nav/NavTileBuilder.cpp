#include "engine/nav/NavTileBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {

namespace {

// Recast's objects come from its own allocator; these free them on every way out of a build.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};

constexpr unsigned short kWalkFlag = 1;  // every polygon we make is plain walkable ground
constexpr int kVertsPerPoly = 6;
constexpr float kFlat = 1e-4f;  // half-extent below which a box counts as flat along that axis
// Farther out than this (metres, any axis) no level has ground. Recast clips a triangle to the tile in
// fixed buffers, and a vertex that is infinite or not a number (a damaged scale or position) overran
// them and smashed the builder's stack; such a box is left out of every tile.
constexpr float kFarthest = 1.0e5f;

// The two triangles of each face of a box, as corner indices (bit 0 = +x, bit 1 = +y, bit 2 = +z).
struct Face {
    int axis, sign;
    int c[4];
};
constexpr Face kFaces[6] = {
    {0, -1, {0, 2, 6, 4}}, {0, 1, {1, 3, 7, 5}},  {1, -1, {0, 1, 5, 4}},
    {1, 1, {2, 3, 7, 6}},  {2, -1, {0, 1, 3, 2}}, {2, 1, {4, 5, 7, 6}},
};

}  // namespace

NavTileBuilder::Tile::Tile(Tile&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
}

NavTileBuilder::Tile& NavTileBuilder::Tile::operator=(Tile&& other) noexcept {
    if (this != &other) {
        if (data_) dtFree(data_);
        data_ = other.data_;
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

NavTileBuilder::Tile::~Tile() {
    if (data_) dtFree(data_);
}

unsigned char* NavTileBuilder::Tile::release() {
    unsigned char* d = data_;
    data_ = nullptr;
    size_ = 0;
    return d;
}

NavTileBuilder::NavTileBuilder(const NavSettings& settings)
    : settings_(settings), context_(std::make_unique<rcContext>(false)) {}

NavTileBuilder::~NavTileBuilder() = default;

float NavTileBuilder::tileSize() const { return static_cast<float>(settings_.tileCells) * settings_.cellSize; }

namespace {
int walkableRadiusCells(const NavSettings& s) { return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)); }
// Cells of context around the tile, so that erosion and region edges match the neighbours exactly.
int borderCells(const NavSettings& s) { return walkableRadiusCells(s) + 3; }
}  // namespace

float NavTileBuilder::reach() const { return static_cast<float>(borderCells(settings_) + 1) * settings_.cellSize; }

namespace {

using CompactPtr = std::unique_ptr<rcCompactHeightfield, CompactFree>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, PolyMeshFree>;

// The ground a tile is built from: the tile itself and a border around it.
struct TileBounds {
    glm::vec3 lo;
    glm::vec3 hi;
    bool reaches(const NavBox& b) const {
        return b.min().x <= hi.x && b.max().x >= lo.x && b.min().z <= hi.z && b.max().z >= lo.z;
    }
};

// True if every corner of `box` is a finite point within kFarthest of the origin.
bool buildable(const NavBox& box) {
    for (const glm::vec3& c : box.corners())
        for (int i = 0; i < 3; ++i)
            if (!(std::fabs(c[i]) <= kFarthest)) return false;  // also false for NaN
    return true;
}

// The triangles of the surfaces that reach a tile, each marked walkable or not, and their height span.
struct TileGeometry {
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    float ymin = std::numeric_limits<float>::max();
    float ymax = std::numeric_limits<float>::lowest();
};

TileBounds tileBounds(int tx, int tz, float size, float pad) {
    return {glm::vec3(static_cast<float>(tx) * size - pad, 0.0f, static_cast<float>(tz) * size - pad),
            glm::vec3(static_cast<float>(tx + 1) * size + pad, 0.0f, static_cast<float>(tz + 1) * size + pad)};
}

TileGeometry surfaceTriangles(std::span<const NavBox> surfaces, const TileBounds& bounds, const NavSettings& s) {
    TileGeometry out;
    const float walkableThr = std::cos(glm::radians(s.maxSlope));
    // Recast gives every span at least one cell of height, above the face it comes from: a face at a
    // whole number of cells would stand a cell high. Half a cell down rounds every top to the nearest
    // cell instead, so ground at y = 0 comes out at 0.
    const float halfCell = 0.5f * s.cellHeight;
    for (const NavBox& box : surfaces) {
        if (!bounds.reaches(box) || !buildable(box)) continue;
        out.ymin = std::min(out.ymin, box.min().y);
        out.ymax = std::max(out.ymax, box.max().y);
        const auto corners = box.corners();
        for (const Face& f : kFaces) {
            // A box flat along one axis has its two faces there in the same place (only the upper one
            // is wanted) and no area on the others.
            const bool flat = box.halfLength(f.axis) < kFlat;
            if (!flat && (box.halfLength((f.axis + 1) % 3) < kFlat || box.halfLength((f.axis + 2) % 3) < kFlat))
                continue;
            const float up = box.faceNormal(f.axis, f.sign).y;
            if (flat && up < 0.0f) continue;
            // Faces that look up steeply enough are walked on; the rest still give the box its body.
            const unsigned char area = up >= walkableThr ? RC_WALKABLE_AREA : RC_NULL_AREA;
            for (int t = 0; t < 2; ++t) {
                const int idx[3] = {f.c[0], f.c[1 + t], f.c[2 + t]};
                for (int i : idx)
                    out.verts.insert(out.verts.end(), {corners[i].x, corners[i].y - halfCell, corners[i].z});
                out.areas.push_back(area);
            }
        }
    }
    return out;
}

rcConfig tileConfig(const NavSettings& s, int border, const TileBounds& bounds, const TileGeometry& ground) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = walkableRadiusCells(s);
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = s.tileCells;
    cfg.borderSize = border;
    cfg.width = s.tileCells + 2 * border;
    cfg.height = s.tileCells + 2 * border;
    // Heights come out exact for ground at whole multiples of the cell height when the grid starts on one.
    cfg.bmin[0] = bounds.lo.x;
    cfg.bmin[1] = std::floor(ground.ymin / s.cellHeight) * s.cellHeight - s.cellHeight;
    cfg.bmin[2] = bounds.lo.z;
    cfg.bmax[0] = bounds.hi.x;
    cfg.bmax[1] = ground.ymax + s.agentHeight + s.cellHeight;
    cfg.bmax[2] = bounds.hi.z;
    return cfg;
}

// The triangles as cells of open ground an agent fits on; null when Recast cannot build them.
CompactPtr walkableCells(rcContext* ctx, const rcConfig& cfg, const TileGeometry& ground) {
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return nullptr;
    }
    if (!rcRasterizeTriangles(ctx, ground.verts.data(), ground.areas.data(), static_cast<int>(ground.areas.size()),
                              *solid, cfg.walkableClimb)) {
        return nullptr;
    }
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *solid);
    // No ledge filter: a drop higher than a step leaves the cells unconnected, and the erosion below
    // already keeps agents a radius back from any unconnected edge.
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    return chf;
}

// Obstacles take the ground away where an agent's body would meet them; the erosion that follows
// then keeps agents a radius clear of the hole, as it does of the surface's own edges.
void cutObstacles(rcContext* ctx, const rcConfig& cfg, const NavSettings& s, const TileBounds& bounds,
                  std::span<const NavBox> obstacles, rcCompactHeightfield& chf) {
    std::vector<float> outline;
    for (const NavBox& box : obstacles) {
        if (!bounds.reaches(box) || !buildable(box)) continue;
        if (box.max().y < cfg.bmin[1] || box.min().y - s.agentHeight > cfg.bmax[1]) continue;
        const std::vector<glm::vec2> hull = box.footprint();
        if (hull.size() < 3) continue;
        outline.clear();
        for (const glm::vec2& p : hull) outline.insert(outline.end(), {p.x, box.min().y, p.y});
        rcMarkConvexPolyArea(ctx, outline.data(), static_cast<int>(hull.size()), box.min().y - s.agentHeight,
                             box.max().y, RC_NULL_AREA, chf);
    }
}

// The open ground, kept a radius from every edge, as polygons; null when nothing walkable is left.
PolyMeshPtr walkablePolygons(rcContext* ctx, const rcConfig& cfg, rcCompactHeightfield& chf) {
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, chf)) return nullptr;
    // Layer regions: nearly as tidy as watershed on open ground and much cheaper, which is what a
    // rebuild inside a frame needs.
    if (!rcBuildLayerRegions(ctx, chf, cfg.borderSize, cfg.minRegionArea)) return nullptr;

    std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return nullptr;
    if (cset->nconts == 0) return nullptr;

    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    if (pmesh->npolys == 0) return nullptr;
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    return pmesh;
}

// The polygons as Detour's data for tile (tx, tz).
NavTileBuilder::Tile detourTile(const rcPolyMesh& pmesh, const rcConfig& cfg, const NavSettings& s, int tx, int tz) {
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    // No height detail: our ground is boxes, flat or evenly sloped, so the polygon corners carry all
    // the height there is and Detour triangulates the polygons itself.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return {};
    return NavTileBuilder::Tile(data, dataSize);
}

}  // namespace

NavTileBuilder::Tile NavTileBuilder::build(int tx, int tz, std::span<const NavBox> surfaces,
                                           std::span<const NavBox> obstacles) {
    const NavSettings& s = settings_;
    const int border = borderCells(s);
    const TileBounds bounds = tileBounds(tx, tz, tileSize(), static_cast<float>(border) * s.cellSize);
    const TileGeometry ground = surfaceTriangles(surfaces, bounds, s);
    if (ground.areas.empty()) return {};
    const rcConfig cfg = tileConfig(s, border, bounds, ground);
    rcContext* ctx = context_.get();
    CompactPtr chf = walkableCells(ctx, cfg, ground);
    if (!chf) return {};
    cutObstacles(ctx, cfg, s, bounds, obstacles, *chf);
    PolyMeshPtr pmesh = walkablePolygons(ctx, cfg, *chf);
    if (!pmesh) return {};
    return detourTile(*pmesh, cfg, s, tx, tz);
}

}  // namespace engine
