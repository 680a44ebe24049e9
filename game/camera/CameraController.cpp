#include "game/camera/CameraController.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
constexpr int kHoldPriority = 10;  // a framing rig holding the view
constexpr int kBackPriority = 5;   // below the following rig: the view goes back
// The door's whole opening (star flight 1.2 s, socket turn 1.5 s, door down 2.0 s) and a moment on the
// open doorway, so the player sees where to walk before the view goes back to him.
constexpr float kCaveDoorHold = 5.2f;
}  // namespace

CameraController* CameraController::instance = nullptr;

void CameraController::describe(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("smoothing", smoothing);
    v.field("velo", velo);
    v.field("firstCam", firstCam);
    v.field("secondCam", secondCam);
    v.field("zoomOutCam", zoomOutCam);
    v.field("expandLeft", expandLeft);
    v.field("expandRight", expandRight);
    v.field("gameCamNoise", gameCamNoise);
    v.field("customerShowCamera", customerShowCamera);
    v.field("thirdBuyPlace", thirdBuyPlace);
    v.field("auctionArea", auctionArea);
    v.field("sherifAreeeaa", sherifAreeeaa);
    v.field("caveDoor", caveDoor);
    v.field("auctionSale", auctionSale);
}

void CameraController::onCreate() { instance = this; }

void CameraController::onTick(float dt) {
    engine::SceneObject* target = player.get();
    if (!target) return;
    transform().setPosition(SmoothDamp(transform().position(), target->transform().position(), velocity, smoothing, dt));
}

void CameraController::onDestroy() {
    if (instance == this) instance = nullptr;
}

glm::vec3 CameraController::SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime,
                                       float dt) {
    const float omega = 2.0f / std::max(smoothTime, 0.0001f);
    const float x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    glm::vec3 next = target + (change + temp) * k;
    // Never overshoot: once the step would carry it past the target, it sits on the target at rest.
    if (glm::dot(target - current, next - target) > 0.0f) {
        next = target;
        velocity = glm::vec3(0.0f);
    }
    return next;
}

engine::Routine CameraController::CameraZoomInForSec() { return Hold(secondCam, 0.0f, 1.0f); }
engine::Routine CameraController::CameraZoomExtendLeft() { return Hold(expandLeft, 0.0f, 3.6f); }
engine::Routine CameraController::CameraZoomExtendRight() { return Hold(expandRight, 0.0f, 4.0f); }
engine::Routine CameraController::CamerGoCustomer() { return Hold(customerShowCamera, 2.0f, 4.0f); }
engine::Routine CameraController::ThirdBuyPlace() { return Hold(thirdBuyPlace, 0.5f, 2.0f); }
engine::Routine CameraController::AuctionPlaceZoom() { return Hold(auctionArea, 0.5f, 1.5f); }
engine::Routine CameraController::SheriffPlaceZoom() { return Hold(sherifAreeeaa, 0.5f, 1.5f); }
engine::Routine CameraController::CaveDoorZoom() { return Hold(caveDoor, 0.0f, kCaveDoorHold); }

void CameraController::HoldAuctionSale(bool hold) {
    // Held for as long as the ring asks rather than for a set time: a sale lasts as long as its bidding.
    if (engine::CameraRig* r = auctionSale.get()) r->priority = hold ? kHoldPriority : kBackPriority;
}

engine::Routine CameraController::Hold(engine::Ref<engine::CameraRig> rig, float before, float hold) {
    if (before > 0.0f) co_await engine::seconds(before);
    if (engine::CameraRig* r = rig.get()) r->priority = kHoldPriority;
    co_await engine::seconds(hold);
    if (engine::CameraRig* r = rig.get()) r->priority = kBackPriority;
}

}  // namespace game
