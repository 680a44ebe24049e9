#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle (min corner bottom left, y up), in canvas units or pixels.
struct CanvasRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }             // width, height
    glm::vec2 centre() const { return (min + max) * 0.5f; }  // middle point
    bool contains(const glm::vec2& p) const {                // inside or on the edge
        return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
    }
    bool overlaps(const CanvasRect& o) const {               // the two share some area
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    CanvasRect united(const CanvasRect& o) const {           // the smallest rect holding both
        return {glm::min(min, o.min), glm::max(max, o.max)};
    }
    // Point at fractions (0..1, 0..1) of the way across.
    glm::vec2 at(const glm::vec2& f) const { return min + f * size(); }
};

}  // namespace engine
