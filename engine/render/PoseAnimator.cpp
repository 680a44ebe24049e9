#include "engine/render/PoseAnimator.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

glm::quat about(const glm::vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
glm::quat aboutX(float degrees) { return about({1, 0, 0}, degrees); }
glm::quat aboutY(float degrees) { return about({0, 1, 0}, degrees); }
glm::quat aboutZ(float degrees) { return about({0, 0, 1}, degrees); }

// +1 for the legs that step with the front-left one, -1 for the others: diagonal pairs on four
// legs, alternate legs on two.
float legSide(PartRole r) {
    switch (r) {
        case PartRole::LegFrontLeft:
        case PartRole::LegBackRight:
        case PartRole::LegLeft:
            return 1.0f;
        case PartRole::LegFrontRight:
        case PartRole::LegBackLeft:
        case PartRole::LegRight:
            return -1.0f;
        default:
            return 0.0f;
    }
}

bool ridesOnBody(PartRole r) {
    return r == PartRole::Head || r == PartRole::Neck || r == PartRole::Tail || r == PartRole::ArmLeft ||
           r == PartRole::ArmRight;
}

// A gait: how long one stride takes and how far everything moves.
struct Gait {
    float period;    // seconds per stride (both legs of a pair)
    float legSwing;  // degrees
    float armSwing;  // degrees
    float bob;       // body rise, fraction of the model's height
    float lean;      // forward pitch of the body, degrees
    float nod;       // head, degrees
    float wag;       // tail, degrees
};

constexpr Gait kWalk{0.8f, 28.0f, 24.0f, 0.035f, 0.0f, 4.0f, 14.0f};
constexpr Gait kRun{0.45f, 45.0f, 40.0f, 0.07f, 5.0f, 6.0f, 25.0f};

void stride(const PoseLayout& layout, const Gait& g, float time, ModelPose& out) {
    const float phase = kTwoPi * time / g.period;
    const float s = std::sin(phase);
    const float h = layout.height();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        PartPose& p = out.parts[i];
        const PartRole r = layout.role(i);
        if (const float side = legSide(r); side != 0.0f) {
            p.rotation = aboutX(side * g.legSwing * s);
        } else if (r == PartRole::ArmLeft || r == PartRole::ArmRight) {
            // Each arm swings with the leg of the other side.
            p.rotation = aboutX((r == PartRole::ArmLeft ? -1.0f : 1.0f) * g.armSwing * s);
        } else if (r == PartRole::Body) {
            p.translation.y = g.bob * h * (0.5f - 0.5f * std::cos(2.0f * phase));
            p.rotation = aboutX(g.lean) * aboutZ(2.0f * s);
        } else if (r == PartRole::Head) {
            p.rotation = aboutX(g.nod * std::sin(2.0f * phase));
        } else if (r == PartRole::Tail) {
            p.rotation = aboutY(g.wag * s);
        }
    }
}

void idle(const PoseLayout& layout, float time, ModelPose& out) {
    const float breath = std::sin(kTwoPi * time / 2.8f);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        PartPose& p = out.parts[i];
        switch (layout.role(i)) {
            case PartRole::Body: p.translation.y = 0.012f * layout.height() * breath; break;
            case PartRole::Head: p.rotation = aboutX(2.5f * std::sin(kTwoPi * time / 3.7f + 1.0f)); break;
            case PartRole::Tail: p.rotation = aboutY(6.0f * std::sin(kTwoPi * time / 1.9f)); break;
            default: break;
        }
    }
}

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
        if (const float side = legSide(r); side != 0.0f) {
            p.rotation = aboutX(side * 25.0f * kick);
        } else if (r == PartRole::Head) {
            p.rotation = aboutY(10.0f * std::sin(kTwoPi * time * 3.0f));
        } else if (r == PartRole::Tail) {
            p.rotation = aboutY(30.0f * kick);
        }
    }
}

}  // namespace

PoseAnimator::Pose PoseAnimator::poseNamed(std::string_view name) {
    if (name == "walk") return Pose::Walk;
    if (name == "run") return Pose::Run;
    if (name == "lasso") return Pose::Lasso;
    if (name == "caught") return Pose::Caught;
    return Pose::Idle;
}

void PoseAnimator::evaluate(const PoseLayout& layout, Pose pose, float time, ModelPose& out) {
    const std::size_t n = layout.size();
    out.root = PartPose{};
    out.parts.resize(n);
    out.matrices.resize(n);
    for (std::size_t i = 0; i < n; ++i) out.parts[i] = PartPose{layout.pivot(i), {1, 0, 0, 0}, {0, 0, 0}};

    switch (pose) {
        case Pose::Idle: idle(layout, time, out); break;
        case Pose::Walk: stride(layout, kWalk, time, out); break;
        case Pose::Run: stride(layout, kRun, time, out); break;
        case Pose::Lasso: lasso(layout, time, out); break;
        case Pose::Caught: caught(layout, time, out); break;
    }

    const glm::mat4 root = out.root.matrix();
    glm::mat4 body = root;
    for (std::size_t i = 0; i < n; ++i) {
        if (layout.role(i) == PartRole::Body) {
            body = root * out.parts[i].matrix();
            break;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::None) {
            out.matrices[i] = root;
        } else {
            out.matrices[i] = (ridesOnBody(r) ? body : root) * out.parts[i].matrix();
        }
    }
}

}  // namespace engine
