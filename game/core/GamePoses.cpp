#include "game/core/GamePoses.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/PoseAnimator.h"

namespace game {

namespace {

using engine::ModelPose;
using engine::PartPose;
using engine::PartRole;
using engine::PoseAnimator;
using engine::PoseLayout;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

glm::quat about(const glm::vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
glm::quat aboutX(float degrees) { return about({1, 0, 0}, degrees); }
glm::quat aboutY(float degrees) { return about({0, 1, 0}, degrees); }
glm::quat aboutZ(float degrees) { return about({0, 0, 1}, degrees); }

void lasso(const PoseLayout& layout, float time, ModelPose& out) {
    const PartRole swinging = layout.hasRole(PartRole::ArmRight) ? PartRole::ArmRight : PartRole::ArmLeft;
    const float turn = 360.0f * time / 0.55f;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        PartPose& p = out.parts[i];
        const PartRole r = layout.role(i);
        if (r == swinging) {
            // Raised overhead (the hanging arm turned up), leaning out a little, then spun about the
            // vertical through the shoulder.
            const float outward = swinging == PartRole::ArmRight ? -25.0f : 25.0f;
            p.rotation = aboutY(turn) * aboutZ(outward) * aboutX(180.0f);
        } else if (r == PartRole::ArmLeft || r == PartRole::ArmRight) {
            p.rotation = aboutX(-15.0f);
        } else if (r == PartRole::Body) {
            p.rotation = aboutY(3.0f * std::sin(glm::radians(turn)));
        }
    }
}

void caught(const PoseLayout& layout, float time, ModelPose& out) {
    out.root.pivot = layout.centre();
    out.root.rotation = aboutZ(180.0f + 12.0f * std::sin(kTwoPi * time * 2.5f));
    const float kick = std::sin(kTwoPi * time * 4.0f);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        PartPose& p = out.parts[i];
        const PartRole r = layout.role(i);
        if (const float side = PoseAnimator::legSide(r); side != 0.0f) {
            p.rotation = aboutX(side * 25.0f * kick);
        } else if (r == PartRole::Head) {
            p.rotation = aboutY(10.0f * std::sin(kTwoPi * time * 3.0f));
        } else if (r == PartRole::Tail) {
            p.rotation = aboutY(30.0f * kick);
        }
    }
}

}  // namespace

void registerGamePoses() {
    PoseAnimator::define("lasso", lasso);
    PoseAnimator::define("caught", caught);
}

}  // namespace game
