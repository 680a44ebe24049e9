/*
 * Measures a model at rest, so that posing it later takes only lookups. A first pass over the
 * parts collects their roles and the box around them all; a second gives each role its joint. The
 * order matters, because the box's centre stands in for the body's when no part is the body, and
 * tails and necks choose their joint by that point.
 */
#include "engine/render/PoseLayout.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {

bool isLimb(PartRole r) {
    switch (r) {
        case PartRole::LegFrontLeft:
        case PartRole::LegFrontRight:
        case PartRole::LegBackLeft:
        case PartRole::LegBackRight:
        case PartRole::LegLeft:
        case PartRole::LegRight:
        case PartRole::ArmLeft:
        case PartRole::ArmRight:
            return true;
        default:
            return false;
    }
}

}  // namespace

PoseLayout PoseLayout::of(std::span<const ModelPart> parts) {
    PoseLayout layout;
    layout.roles_.reserve(parts.size());
    // Parts without a role keep this zero pivot.
    layout.pivots_.assign(parts.size(), glm::vec3(0.0f));

    // Starts inside out, so the first corner sets both ends.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const ModelPart& p : parts) {
        const glm::mat4 m = p.localMatrix();
        const float h = MeshBuilder::halfHeight(p.shape);
        for (int i = 0; i < 8; ++i) {
            // The bits of i choose the signs: i = 5 gives (0.5, -h, 0.5).
            const glm::vec3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? h : -h, (i & 4) ? 0.5f : -0.5f);
            const glm::vec3 w(m * glm::vec4(corner, 1.0f));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        layout.roles_.push_back(p.role);
        layout.animated_ = layout.animated_ || p.role != PartRole::None;
    }
    // With no parts the box is still inside out, so centre and height keep their zeros.
    if (!parts.empty()) {
        layout.centre_ = (lo + hi) * 0.5f;
        layout.height_ = hi.y - lo.y;
    }

    glm::vec3 bodyCentre = layout.centre_;
    for (const ModelPart& p : parts) {
        if (p.role == PartRole::Body) {
            bodyCentre = p.position;
            break;
        }
    }

    // Every part of a role turns about the joint of the role's first part, so a head and its eyes
    // nod together.
    constexpr std::size_t kRoles = std::size(EnumNames<PartRole>::names);
    // Index of each role's first part, -1 until one is met. Role values index it, so each must be
    // below the number of names.
    std::array<int, kRoles> first{};
    first.fill(-1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& p = parts[i];
        const auto r = static_cast<std::size_t>(p.role);
        if (p.role == PartRole::None) continue;
        if (first[r] >= 0) {
            layout.pivots_[i] = layout.pivots_[static_cast<std::size_t>(first[r])];
            continue;
        }
        first[r] = static_cast<int>(i);
        const glm::mat4 m = p.localMatrix();
        const float h = MeshBuilder::halfHeight(p.shape);
        const glm::vec3 endA(m * glm::vec4(0.0f, h, 0.0f, 1.0f));
        const glm::vec3 endB(m * glm::vec4(0.0f, -h, 0.0f, 1.0f));
        // Roles not handled below, such as head and body, turn about the part's own position.
        glm::vec3 pivot = p.position;
        if (isLimb(p.role)) {
            pivot = endA.y >= endB.y ? endA : endB;  // legs and arms hang from their upper end
        } else if (p.role == PartRole::Tail || p.role == PartRole::Neck) {
            // A tail or neck is joined at the end nearer the body: with ends 0.4 and 1.1 away, it
            // turns about the first.
            pivot = glm::distance(endA, bodyCentre) <= glm::distance(endB, bodyCentre) ? endA : endB;
        }
        layout.pivots_[i] = pivot;
    }
    return layout;
}

bool PoseLayout::hasRole(PartRole role) const { return std::find(roles_.begin(), roles_.end(), role) != roles_.end(); }

}  // namespace engine
