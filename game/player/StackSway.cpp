#include "game/player/StackSway.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ICatchable.h"
#include "game/player/PlayerStackController.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kFollowShare = 0.12f;  // of each turn the stack trails behind at once
constexpr float kMaxLag = 0.09f;       // radians; a full stack's top moves some 0.6 m at most
constexpr float kStiffness = 2.0f * kPi * 1.4f * (2.0f * kPi * 1.4f);  // swings about 1.4 times a second
constexpr float kDamping = 2.0f * 0.35f * 2.0f * kPi * 1.4f;           // and dies down within a second or so
constexpr float kMaxStep = 1.0f / 120.0f;  // seconds; longer frames are split so the swing stays stable
constexpr float kBaseShare = 0.3f;     // metres of lean the bottom animal takes, as if it stood that high
constexpr float kEaseIn = 0.25f;       // seconds a newly landed animal takes to join the lean
constexpr float kRestLag = 1e-4f;      // below this lag and
constexpr float kRestSpeed = 1e-3f;    // this speed the stack stands straight again, exactly
int hookCount = 0;

float yawOf(const engine::Transform& t) {
    const glm::vec3 f = t.forward();
    return std::atan2(f.x, f.z);
}

float wrapped(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

bool landed(const engine::SceneObject& item) {
    const ICatchable* catchable = item.getComponent<ICatchable>();
    return !catchable || !catchable->IsLanding();
}
}  // namespace

void StackSway::attach(engine::Scene& scene) {
    if (scene_) return;
    scene_ = &scene;
    hook_ = "StackSway#" + std::to_string(++hookCount);
    scene.loop().addHook(engine::FrameStage::Input, engine::HookOrder::Unordered, hook_, [this](float) { takeOff(); });
    scene.loop().addHook(engine::FrameStage::Presentation, engine::HookOrder::Unordered, hook_,
                         [this](float dt) { lean(dt); });
}

void StackSway::detach() {
    if (!scene_) return;
    takeOff();
    scene_->loop().removeHook(hook_);
    scene_ = nullptr;
    swayed_.clear();
    carrier_ = {};
    lag_ = lagSpeed_ = 0.0f;
}

bool StackSway::resting() const { return lag_ == 0.0f && lagSpeed_ == 0.0f; }

void StackSway::takeOff() {
    for (Swayed& s : swayed_) {
        if (!s.written) continue;
        s.written = false;
        engine::SceneObject* o = s.item.get();
        // Nothing runs between the lean and here; the test only guards against a stranger's write.
        if (o && o->transform().localPosition() == s.leaned) o->transform().setLocalPosition(s.rest);
    }
}

void StackSway::follow(const engine::Transform* carrier, float dt) {
    const engine::ObjectRef ref = carrier ? engine::ObjectRef(&carrier->object()) : engine::ObjectRef();
    if (!carrier) {
        carrier_ = {};
        return;
    }
    const float yaw = yawOf(*carrier);
    // A new carrier (he mounted or got off) brings his own heading: that is no turn.
    if (ref != carrier_) {
        carrier_ = ref;
        lastYaw_ = yaw;
        return;
    }
    const float turn = wrapped(yaw - lastYaw_);
    lastYaw_ = yaw;
    if (turn == 0.0f && resting()) return;
    lag_ = std::clamp(lag_ - turn * kFollowShare, -kMaxLag, kMaxLag);
    for (float left = dt; left > 0.0f; left -= kMaxStep) {
        const float h = std::min(left, kMaxStep);
        lagSpeed_ += (-kStiffness * lag_ - kDamping * lagSpeed_) * h;
        lag_ = std::clamp(lag_ + lagSpeed_ * h, -kMaxLag, kMaxLag);
    }
    if (std::abs(lag_) < kRestLag && std::abs(lagSpeed_) < kRestSpeed) lag_ = lagSpeed_ = 0.0f;
}

void StackSway::lean(float dt) {
    const engine::SceneObject* marker = stack_.activeMarker().get();
    const engine::Transform* carrier = marker ? marker->transform().parent() : nullptr;
    follow(carrier, dt);

    // The list follows the stack: weights carry over for the animals still on it.
    std::vector<Swayed> next;
    next.reserve(stack_.itemsOnPlayer.size());
    float bottom = std::numeric_limits<float>::infinity();
    for (const engine::ObjectRef& item : stack_.itemsOnPlayer) {
        const engine::SceneObject* o = item.get();
        if (!o || !carrier || o->transform().parent() != carrier) continue;
        Swayed s;
        s.item = item;
        for (const Swayed& before : swayed_)
            if (before.item == item) s.weight = before.weight;
        if (landed(*o)) {
            s.weight = kEaseIn > 0.0f ? std::min(1.0f, s.weight + dt / kEaseIn) : 1.0f;
            bottom = std::min(bottom, o->transform().localPosition().y);
        } else {
            s.weight = 0.0f;
        }
        next.push_back(s);
    }
    swayed_ = std::move(next);
    if (resting()) return;

    for (Swayed& s : swayed_) {
        if (s.weight <= 0.0f) continue;
        engine::SceneObject* o = s.item.get();
        s.rest = o->transform().localPosition();
        const float height = s.rest.y - bottom + kBaseShare;
        s.leaned = s.rest + glm::vec3(lag_ * height * s.weight, 0.0f, 0.0f);
        o->transform().setLocalPosition(s.leaned);
        s.written = true;
    }
}

}  // namespace game
