#include "game/core/GamePoses.h"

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

using poses::aboutX;
using poses::aboutY;
using poses::aboutZ;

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

// On a bench: the legs swung forward from the hips and the whole figure lifted onto the seat. The
// figure stands on the ground where it sits, so it can stand up and walk off without a move.
constexpr float kSeatLift = 0.08f;

void sitDown(const PoseLayout& layout, ModelPose& out) {
    out.root.translation.y += kSeatLift;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::LegLeft || r == PartRole::LegRight) out.parts[i].rotation = aboutX(-80.0f);
    }
}

void seated(const PoseLayout& layout, float time, ModelPose& out) {
    sitDown(layout, out);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::ArmLeft || r == PartRole::ArmRight) out.parts[i].rotation = aboutX(-25.0f);
        if (r == PartRole::Head) out.parts[i].rotation = aboutY(6.0f * std::sin(kTwoPi * time * 0.3f));
    }
}

// Bidding on the bench: the paddle held up in front of the face and the figure bouncing on the seat.
void bid(const PoseLayout& layout, float time, ModelPose& out) {
    sitDown(layout, out);
    out.root.translation.y += 0.05f * std::abs(std::sin(kTwoPi * time * 1.6f));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::ArmRight) out.parts[i].rotation = aboutX(-130.0f + 10.0f * std::sin(kTwoPi * time * 1.6f));
        else if (r == PartRole::ArmLeft) out.parts[i].rotation = aboutX(-30.0f);
        else if (r == PartRole::Body) out.parts[i].rotation = aboutX(4.0f * std::sin(kTwoPi * time * 1.6f));
    }
}

// A bid called: the paddle thrust straight up and waved, the figure half rising off the seat.
void paddleUp(const PoseLayout& layout, float time, ModelPose& out) {
    sitDown(layout, out);
    out.root.translation.y += 0.14f * std::abs(std::sin(kTwoPi * time * 2.5f));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::ArmRight) out.parts[i].rotation = aboutZ(12.0f * std::sin(kTwoPi * time * 2.5f)) * aboutX(180.0f);
        else if (r == PartRole::ArmLeft) out.parts[i].rotation = aboutX(-40.0f);
        else if (r == PartRole::Head) out.parts[i].rotation = aboutX(-10.0f);
    }
}

// The auctioneer calling the bids: the gavel arm raised and brought down on the lectern twice a second,
// the other arm pointing out over the crowd and sweeping along it.
void hammer(const PoseLayout& layout, float time, ModelPose& out) {
    const float strike = std::abs(std::sin(kTwoPi * time * 1.0f));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const PartRole r = layout.role(i);
        if (r == PartRole::ArmRight) out.parts[i].rotation = aboutX(-60.0f - 70.0f * strike);
        else if (r == PartRole::ArmLeft) out.parts[i].rotation = aboutY(25.0f * std::sin(kTwoPi * time * 0.5f)) * aboutX(-90.0f);
        else if (r == PartRole::Head) out.parts[i].rotation = aboutY(15.0f * std::sin(kTwoPi * time * 0.5f));
        else if (r == PartRole::Body) out.parts[i].rotation = aboutX(3.0f * strike);
    }
}

}  // namespace

void registerGamePoses() {
    PoseAnimator::define("lasso", lasso);
    PoseAnimator::define("caught", caught);
    PoseAnimator::define("seated", seated);
    PoseAnimator::define("bid", bid);
    PoseAnimator::define("paddleUp", paddleUp);
    PoseAnimator::define("hammer", hammer);
}

}  // namespace game
