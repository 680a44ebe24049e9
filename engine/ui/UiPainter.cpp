/*
 * Turns quads and triangles in element units into vertices, grouped by texture, distance-field
 * flag and clip. The order of calls is begin() for a canvas, setElement() before the pieces of an
 * element, then flush(). Each piece is transformed by vertex(), bounded in canvas units, and
 * appended to the batch that target() picks.
 */
#include "engine/ui/UiPainter.h"

#include "engine/render/DrawQueue.h"

namespace engine {

namespace {
// How far back a piece may look for a batch to join; beyond it, a new batch is cheaper than the search.
constexpr std::size_t kSearchDepth = 16;
}  // namespace

UiPainter::UiPainter(const glm::mat4& canvasToOutput) : canvasToOutput_(canvasToOutput) {}

void UiPainter::begin(const glm::mat4& canvasToOutput) {
    // Clearing the vertices keeps their capacity, and drops what an unflushed canvas may have
    // left.
    for (std::size_t i = 0; i < used_; ++i) pending_[i].vertices.clear();
    used_ = 0;
    canvasToOutput_ = canvasToOutput;
    element_ = {};
    clip_ = glm::vec4(0.0f);
}

void UiPainter::setElement(const RectLayout::Placement& placement, const glm::vec4& clip) {
    element_ = placement;
    clip_ = clip;
}

DrawVertex UiPainter::vertex(const glm::vec2& local, const glm::vec2& uv, const glm::vec4& color,
                             glm::vec2& canvas) const {
    // The canvas position is handed back as well, because overlap is tested in canvas units
    // whatever the output space is.
    canvas = glm::vec2(element_.toCanvas * glm::vec3(local, 1.0f));
    DrawVertex v;
    v.position = glm::vec3(canvasToOutput_ * glm::vec4(canvas, 0.0f, 1.0f));
    v.uv = uv;
    v.color = color;
    return v;
}

UiPainter::Pending& UiPainter::target(TextureId texture, bool distanceField, const CanvasRect& bounds) {
    const std::size_t n = used_;
    // Searches from the newest batch backwards. With batches A and B, a piece matching A joins it
    // only if it misses B's bounds; otherwise it opens a third batch.
    for (std::size_t k = 0; k < n && k < kSearchDepth; ++k) {
        Pending& p = pending_[n - 1 - k];
        if (p.texture == texture && p.distanceField == distanceField && p.clip == clip_) {
            // The united box may cover gaps between pieces, so an overlap can be reported where
            // none shows; that costs a batch, not the order.
            p.bounds = p.bounds.united(bounds);
            return p;
        }
        // Something drawn after that batch lies under this piece: it has to come later.
        if (p.bounds.overlaps(bounds)) break;
    }
    // Growing the vector may move its entries, so a returned reference holds only until the next
    // call.
    if (used_ == pending_.size()) pending_.emplace_back();
    Pending& fresh = pending_[used_++];
    fresh.texture = texture;
    fresh.distanceField = distanceField;
    fresh.clip = clip_;
    fresh.bounds = bounds;
    fresh.vertices.clear();
    return fresh;
}

void UiPainter::quad(TextureId texture, bool distanceField, const std::array<glm::vec2, 4>& corners,
                     const std::array<glm::vec2, 4>& uvs, const glm::vec4& color) {
    DrawVertex v[4];
    glm::vec2 c[4];
    for (int i = 0; i < 4; ++i) v[i] = vertex(corners[i], uvs[i], color, c[i]);
    CanvasRect bounds{c[0], c[0]};
    for (const glm::vec2& p : c) bounds = bounds.united({p, p});
    Pending& b = target(texture, distanceField, bounds);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    b.vertices.insert(b.vertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void UiPainter::rect(TextureId texture, const CanvasRect& r, const glm::vec4& uv, const glm::vec4& color) {
    quad(texture, false, {r.min, glm::vec2(r.max.x, r.min.y), r.max, glm::vec2(r.min.x, r.max.y)},
         {glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.y), glm::vec2(uv.z, uv.w), glm::vec2(uv.x, uv.w)}, color);
}

void UiPainter::triangle(TextureId texture, const std::array<glm::vec2, 3>& corners,
                         const std::array<glm::vec2, 3>& uvs, const glm::vec4& color) {
    DrawVertex v[3];
    glm::vec2 c[3];
    for (int i = 0; i < 3; ++i) v[i] = vertex(corners[i], uvs[i], color, c[i]);
    CanvasRect bounds{c[0], c[0]};
    for (const glm::vec2& p : c) bounds = bounds.united({p, p});
    Pending& b = target(texture, false, bounds);
    b.vertices.insert(b.vertices.end(), {v[0], v[1], v[2]});
}

void UiPainter::flush(DrawQueue& queue, DrawSpace space, int layer, bool depthTest) {
    for (std::size_t i = 0; i < used_; ++i) {
        Pending& p = pending_[i];
        if (!p.vertices.empty()) {
            // Batches are handed over in the order they were opened, which keeps overlapping
            // pieces layered. Copying the vertices leaves the memory here for the next canvas.
            DrawBatch& b = queue.batch(space, p.texture, layer, depthTest, p.distanceField, p.clip);
            b.vertices.insert(b.vertices.end(), p.vertices.begin(), p.vertices.end());
        }
        p.vertices.clear();
    }
    used_ = 0;
}

}  // namespace engine
