#pragma once

#include <string>
#include <string_view>

// The renderer's GLSL ES 3.00 sources, compiled once when the renderer is made.
namespace engine::shaders {

// Models: per-instance matrix rows and tint (or, with POSED, a matrix per part from the Poses block),
// sun and sky light per face, the sun's shadow per pixel (or, with SHADOW_PER_CORNER, per corner).
extern const char* const kModelVertex;
extern const char* const kModelFragment;
// Models into the sun's shadow map: depth only; POSED as above.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Round ground shadows: a soft disc that darkens what is already drawn.
extern const char* const kGroundShadowVertex;
extern const char* const kGroundShadowFragment;
// Draw-queue triangles: textured and coloured; the distance-field variant for crisp text.
extern const char* const kBatchVertex;
extern const char* const kBatchFragment;
extern const char* const kDistanceFieldFragment;

// `source` with `defines` ("#define X\n" lines) put right after its #version line.
std::string variant(const char* source, std::string_view defines);

}  // namespace engine::shaders
