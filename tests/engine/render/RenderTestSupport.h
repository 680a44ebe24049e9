/*
 * Builds small models in memory as plain lists of parts, so that tests need no model files. A
 * shared helper fills in each part, and the two figures differ in which roles they use. Tests
 * address parts by their index in these lists and work out expected pivots and heights from the
 * numbers, so reordering or resizing a part changes what they check. Both figures stand on y = 0,
 * with left at negative x.
 */
#pragma once

#include <vector>

#include "engine/render/ModelPart.h"

// Model descriptions the render tests share: a four-legged sheep and a two-legged cowboy.
namespace render_test {

using engine::ModelPart;
using engine::PartRole;
using engine::PartShape;

// Only these five fields are set; the rest keep the defaults of ModelPart. Without a role the part
// is left unposed, and without a colour it is white.
inline ModelPart part(PartShape shape, glm::vec3 position, glm::vec3 scale, PartRole role = PartRole::None,
                      glm::vec4 color = glm::vec4(1.0f)) {
    ModelPart p;
    p.shape = shape;
    p.position = position;
    p.scale = scale;
    p.role = role;
    p.color = color;
    return p;
}

inline std::vector<ModelPart> sheep() {
    const glm::vec3 leg(0.14f, 0.5f, 0.14f);
    return {
        part(PartShape::Sphere, {0, 0.75f, 0}, {0.8f, 0.6f, 1.0f}, PartRole::Body),
        part(PartShape::Sphere, {0, 0.95f, 0.55f}, {0.35f, 0.35f, 0.4f}, PartRole::Head, {0.2f, 0.2f, 0.2f, 1}),
        part(PartShape::Sphere, {0.1f, 1.0f, 0.72f}, {0.06f, 0.06f, 0.06f}, PartRole::Head, {0, 0, 0, 1}),
        part(PartShape::Cylinder, {-0.25f, 0.25f, 0.3f}, leg, PartRole::LegFrontLeft),
        part(PartShape::Cylinder, {0.25f, 0.25f, 0.3f}, leg, PartRole::LegFrontRight),
        part(PartShape::Cylinder, {-0.25f, 0.25f, -0.3f}, leg, PartRole::LegBackLeft),
        part(PartShape::Cylinder, {0.25f, 0.25f, -0.3f}, leg, PartRole::LegBackRight),
        part(PartShape::Sphere, {0, 0.85f, -0.5f}, {0.15f, 0.15f, 0.15f}, PartRole::Tail),
        part(PartShape::Box, {0, 0.02f, 0}, {0.9f, 0.04f, 1.1f}),  // a patch of flattened grass, unposed
    };
}

// Legs are parts 2 and 3, arms 4 and 5, left first. A leg centred at 0.4 and 0.8 tall reaches from
// the ground to 0.8.
inline std::vector<ModelPart> cowboy() {
    return {
        part(PartShape::Capsule, {0, 1.2f, 0}, {0.45f, 0.35f, 0.3f}, PartRole::Body),
        part(PartShape::Sphere, {0, 1.75f, 0}, {0.3f, 0.3f, 0.3f}, PartRole::Head),
        part(PartShape::Cylinder, {-0.12f, 0.4f, 0}, {0.16f, 0.8f, 0.16f}, PartRole::LegLeft),
        part(PartShape::Cylinder, {0.12f, 0.4f, 0}, {0.16f, 0.8f, 0.16f}, PartRole::LegRight),
        part(PartShape::Cylinder, {-0.32f, 1.2f, 0}, {0.12f, 0.6f, 0.12f}, PartRole::ArmLeft),
        part(PartShape::Cylinder, {0.32f, 1.2f, 0}, {0.12f, 0.6f, 0.12f}, PartRole::ArmRight),
    };
}

}  // namespace render_test
