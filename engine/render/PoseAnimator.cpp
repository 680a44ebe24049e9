/*
 * Turns a pose number and a time into one matrix per model part. evaluate puts every part at rest
 * on its joint, lets the pose's movement function overwrite what moves, then multiplies the parts
 * out under the root, with head, neck, tail and arms also carried by the body. The movement
 * functions sit in one table shared by all callers, and a pose number is an index into it. define
 * therefore never moves an entry, only replaces it in place or appends.
 */
#include "engine/render/PoseAnimator.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

glm::quat about(const glm::vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
glm::quat aboutX(float degrees) { return about({1, 0, 0}, degrees); }
glm::quat aboutY(float degrees) { return about({0, 1, 0}, degrees); }
glm::quat aboutZ(float degrees) { return about({0, 0, 1}, degrees); }

// Legs are left out so that the body's bob and lean do not lift or tilt them; they hang from the
// root alone.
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

// Everything follows one sine, so the parts stay in step. Walking at 0.2 s is a quarter stride: s
// is 1, the left leg stands at +28 degrees, the right at -28 and the left arm at -24.
void stride(const PoseLayout& layout, const Gait& g, float time, ModelPose& out) {
    const float phase = kTwoPi * time / g.period;
    const float s = std::sin(phase);
    const float h = layout.height();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        PartPose& p = out.parts[i];
        const PartRole r = layout.role(i);
        if (const float side = PoseAnimator::legSide(r); side != 0.0f) {
            p.rotation = aboutX(side * g.legSwing * s);
        } else if (r == PartRole::ArmLeft || r == PartRole::ArmRight) {
            // Each arm swings with the leg of the other side.
            p.rotation = aboutX((r == PartRole::ArmLeft ? -1.0f : 1.0f) * g.armSwing * s);
        } else if (r == PartRole::Body) {
            // Runs from 0 to 1 twice per stride and never below 0, so the body only rises from
            // rest, highest when the legs are furthest apart. A model 2 high lifts 0.07 at the top
            // of a walk.
            p.translation.y = g.bob * h * (0.5f - 0.5f * std::cos(2.0f * phase));
            // The right-hand turn applies first: the body rolls, then pitches forward.
            p.rotation = aboutX(g.lean) * aboutZ(2.0f * s);
        } else if (r == PartRole::Head) {
            p.rotation = aboutX(g.nod * std::sin(2.0f * phase));
        } else if (r == PartRole::Tail) {
            p.rotation = aboutY(g.wag * s);
        }
    }
}

// The three periods differ so that body, head and tail do not move in lockstep. The head's offset
// of 1 starts it about 2.1 degrees into its nod.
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

struct Entry {
    std::string name;
    PoseAnimator::PoseFunction move;
};

// Every pose by number, the runtime's own first. Filled at start-up; drawing only reads it.
std::vector<Entry>& entries() {
    // Built on the first call, so define also works from another file's static initialiser. The
    // order must match the Pose enum, whose values index this table.
    static std::vector<Entry> all = [] {
        std::vector<Entry> e;
        e.push_back({"idle", idle});
        e.push_back({"walk", [](const PoseLayout& l, float t, ModelPose& o) { stride(l, kWalk, t, o); }});
        e.push_back({"run", [](const PoseLayout& l, float t, ModelPose& o) { stride(l, kRun, t, o); }});
        return e;
    }();
    return all;
}

}  // namespace

float PoseAnimator::legSide(PartRole role) {
    switch (role) {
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

PoseAnimator::Pose PoseAnimator::define(std::string name, PoseFunction move) {
    std::vector<Entry>& all = entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) {
            // The number stays the same, so poses already looked up pick up the new movement;
            // defining "walk" replaces the built-in one.
            all[i].move = std::move(move);
            return static_cast<Pose>(i);
        }
    }
    all.push_back({std::move(name), std::move(move)});
    return static_cast<Pose>(all.size() - 1);
}

PoseAnimator::Pose PoseAnimator::poseNamed(std::string_view name) {
    const std::vector<Entry>& all = entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) return static_cast<Pose>(i);
    }
    return Pose::Idle;
}

void PoseAnimator::evaluate(const PoseLayout& layout, Pose pose, float time, ModelPose& out) {
    const std::size_t n = layout.size();
    out.root = PartPose{};
    out.parts.resize(n);
    out.matrices.resize(n);
    // `out` is reused between calls, and resize keeps old elements, so without this reset a part
    // would hold its last turn. The quaternion is the identity, w first.
    for (std::size_t i = 0; i < n; ++i) out.parts[i] = PartPose{layout.pivot(i), {1, 0, 0, 0}, {0, 0, 0}};

    const std::vector<Entry>& all = entries();
    const auto index = static_cast<std::size_t>(pose);
    // A number beyond the table plays idle, which is always there at index 0.
    all[index < all.size() ? index : 0].move(layout, time, out);

    // Taken after the movement has run, since that may turn the whole model through `out.root`.
    const glm::mat4 root = out.root.matrix();
    glm::mat4 body = root;
    for (std::size_t i = 0; i < n; ++i) {
        // The first body part carries the riders; without one they hang from the root.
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
            // Body parts go under the root, as `body` already holds their movement and would apply
            // it twice.
            out.matrices[i] = (ridesOnBody(r) ? body : root) * out.parts[i].matrix();
        }
    }
}

}  // namespace engine
