#pragma once

#include <initializer_list>
#include <vector>

#include <glm/glm.hpp>

// Signed distances for painting icons: icon units (the picture spans -1..1, y up), negative inside.
// The painter's own icons are made of these, and so can the pictures an application adds.
namespace engine::shapes {

// A disc of radius `r` about `c`.
float circle(glm::vec2 p, glm::vec2 c, float r);
// A box of half-size `half` about `c` with corners rounded by `radius`.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius);
// A segment from `a` to `b`, `r` thick either side.
float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r);
// A circle of radius `r` about `c` drawn `width` wide.
float ring(glm::vec2 p, glm::vec2 c, float r, float width);
// Exact distance to a simple polygon (points in either winding).
float polygon(glm::vec2 p, const std::vector<glm::vec2>& v);
// The part of the plane within `halfDeg` degrees either side of `dirDeg` degrees (0 = +x, anticlockwise).
float wedge(glm::vec2 p, glm::vec2 c, float dirDeg, float halfDeg);
// A stroke drawn through `points` in turn, `r` thick either side.
float strokes(glm::vec2 p, std::initializer_list<glm::vec2> points, float r);

float unite(float a, float b);  // either shape
float cut(float a, float b);    // `a` without `b`
float meet(float a, float b);   // where both are

// The corners of a five-pointed star, point up, a little below the centre so it looks centred.
std::vector<glm::vec2> starPoints(float outer, float inner);

}  // namespace engine::shapes
