#include "game/core/RidingPoses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/PoseAnimator.h"
#include "game/core/PoseTurns.h"

namespace game {

namespace {

using engine::ModelPose;
using engine::PartPose;
using engine::PartRole;
using engine::PoseAnimator;
using engine::PoseLayout;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kGallopStride = 0.5f;  // seconds: the graph's gallop state is one stride long
constexpr float kMountWait = 0.25f;    // the rider stands beside the horse this long before he hops
constexpr float kMountHop = 0.4f;      // and is in the air this long

using poses::aboutX;
using poses::aboutY;
using poses::aboutZ;

bool isFront(PartRole r) { return r == PartRole::LegFrontLeft || r == PartRole::LegFrontRight; }
bool isHind(PartRole r) { return r == PartRole::LegBackLeft || r == PartRole::LegBackRight; }
bool isLeft(PartRole r) { return r == PartRole::LegFrontLeft || r == PartRole::LegBackLeft; }

// A gallop rather than the trot of the runtime's run: both front legs reach forward together while
// both hind legs push back, the leading leg of each pair a little ahead of the other, and the body
// rocks nose-up, nose-down with them.
void gallop(const PoseLayout& layout, float time, ModelPose& out) {
    const float phase = kTwoPi * time / kGallopStride;
    out.root.translation.y = 0.06f * layout.height() * (0.5f - 0.5f * std::cos(2.0f * phase));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        PartPose& p = out.parts[i];
        const PartRole r = layout.role(i);
        const float lead = isLeft(r) ? 0.35f : 0.0f;
        if (isFront(r)) {
            p.rotation = aboutX(-40.0f * std::sin(phase + lead));
        } else if (isHind(r)) {
            p.rotation = aboutX(35.0f * std::sin(phase + lead + 0.8f));
        } else if (r == PartRole::Body) {
            p.rotation = aboutX(5.0f * std::sin(phase));
        } else if (r == PartRole::Neck) {
            p.rotation = aboutX(9.0f * std::sin(phase + 0.6f));
        } else if (r == PartRole::Head) {
            p.rotation = aboutX(7.0f * std::sin(phase + 1.0f));
        } else if (r == PartRole::Tail) {
            p.rotation = aboutY(12.0f * std::sin(phase)) * aboutX(-35.0f + 8.0f * std::sin(2.0f * phase));
        }
    }
}

// Astride: the legs spread round the horse's body and a little forward, the hands forward on the reins.
void straddle(const PoseLayout& layout, ModelPose& out) {
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::LegLeft) out.parts[i].rotation = aboutZ(-32.0f) * aboutX(-25.0f);
        else if (r == PartRole::LegRight) out.parts[i].rotation = aboutZ(32.0f) * aboutX(-25.0f);
        else if (r == PartRole::ArmLeft || r == PartRole::ArmRight) out.parts[i].rotation = aboutX(-50.0f);
    }
}

void ride(const PoseLayout& layout, float time, ModelPose& out) {
    straddle(layout, out);
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout.role(i) == PartRole::Head) out.parts[i].rotation = aboutY(8.0f * std::sin(kTwoPi * time * 0.25f));
}

void rideLasso(const PoseLayout& layout, float time, ModelPose& out) {
    straddle(layout, out);
    const PartRole swinging = layout.hasRole(PartRole::ArmRight) ? PartRole::ArmRight : PartRole::ArmLeft;
    const float outward = swinging == PartRole::ArmRight ? -25.0f : 25.0f;
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout.role(i) == swinging) out.parts[i].rotation = aboutY(360.0f * time / 0.55f) * aboutZ(outward) * aboutX(180.0f);
}

// How far through the hop the rider is: 0 while he waits beside the horse, 1 once he sits.
float hop(float time) { return std::clamp((time - kMountWait) / kMountHop, 0.0f, 1.0f); }

// In the air the knees come up; they open into the straddle as he lands.
void mountHop(const PoseLayout& layout, float time, ModelPose& out) {
    const float t = hop(time);
    const float tuck = std::sin(std::numbers::pi_v<float> * t);
    straddle(layout, out);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::LegLeft || r == PartRole::LegRight)
            out.parts[i].rotation = glm::slerp(aboutX(-70.0f), out.parts[i].rotation, t) * aboutX(-20.0f * tuck);
    }
}

void mount1(const PoseLayout& layout, float time, ModelPose& out) { mountHop(layout, time, out); }

void mount2(const PoseLayout& layout, float time, ModelPose& out) {
    mountHop(layout, time, out);
    const float wave = std::sin(kTwoPi * time * 3.0f);
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout.role(i) == PartRole::ArmRight) out.parts[i].rotation = aboutZ(-20.0f + 15.0f * wave) * aboutX(180.0f);
}

void mount3(const PoseLayout& layout, float time, ModelPose& out) {
    mountHop(layout, time, out);
    out.root.pivot = layout.centre();
    out.root.rotation = aboutY(360.0f * hop(time));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::ArmLeft || r == PartRole::ArmRight) out.parts[i].rotation = aboutZ(r == PartRole::ArmLeft ? 150.0f : -150.0f);
    }
}

}  // namespace

void registerRidingPoses() {
    PoseAnimator::define("gallop", gallop);
    PoseAnimator::define("ride", ride);
    PoseAnimator::define("rideLasso", rideLasso);
    PoseAnimator::define("mount1", mount1);
    PoseAnimator::define("mount2", mount2);
    PoseAnimator::define("mount3", mount3);
}

}  // namespace game
