#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class DrawQueue;

// Collects the triangles of one canvas, element by element, and hands them to the draw queue in as
// few batches as it can: a piece may join an earlier batch with the same picture and clip when
// nothing drawn since overlaps it, so drawing order is kept where it shows.
class UiPainter {
public:
    // `canvasToOutput` maps canvas units (x, y, 0) to what the batches hold: pixels or world metres.
    explicit UiPainter(const glm::mat4& canvasToOutput);
    // Starts on the next canvas, keeping the memory of the batches so far: one painter serves every
    // canvas of every frame without allocating once the batches have grown to their size.
    void begin(const glm::mat4& canvasToOutput);

    // The element drawn next: where its own units sit in the canvas, and the clip (pixels) it lies in.
    void setElement(const RectLayout::Placement& placement, const glm::vec4& clip);
    const CanvasRect& rect() const { return element_.rect; }  // the current element's rect, own units

    // A quad in the element's own units, corners bl, br, tr, tl, with a uv for each.
    void quad(TextureId texture, bool distanceField, const std::array<glm::vec2, 4>& corners,
              const std::array<glm::vec2, 4>& uvs, const glm::vec4& color);
    // An axis-aligned rectangle in the element's own units with uv (u0, v0, u1, v1).
    void rect(TextureId texture, const CanvasRect& r, const glm::vec4& uv, const glm::vec4& color);
    // One triangle in the element's own units, any winding.
    void triangle(TextureId texture, const std::array<glm::vec2, 3>& corners, const std::array<glm::vec2, 3>& uvs,
                  const glm::vec4& color);
    // Appends the collected batches to `queue` and forgets them.
    void flush(DrawQueue& queue, DrawSpace space, int layer, bool depthTest);
    std::size_t batchCount() const { return used_; }  // batches collected so far

private:
    struct Pending {
        TextureId texture = 0;
        bool distanceField = false;
        glm::vec4 clip{0.0f};
        CanvasRect bounds;  // canvas units
        std::vector<DrawVertex> vertices;
    };
    Pending& target(TextureId texture, bool distanceField, const CanvasRect& bounds);
    DrawVertex vertex(const glm::vec2& local, const glm::vec2& uv, const glm::vec4& color, glm::vec2& canvas) const;

    glm::mat4 canvasToOutput_;
    RectLayout::Placement element_;
    glm::vec4 clip_{0.0f};
    std::vector<Pending> pending_;  // the first used_ are this canvas's; the rest keep their memory
    std::size_t used_ = 0;
};

}  // namespace engine
