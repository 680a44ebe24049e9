/*
 * Runs once per presentation stage: it moves the rigs, picks the one that holds the view, then
 * writes that rig's pose and field of view to the main camera. Rigs add and remove themselves as
 * they are switched on and off. A change of holder stores the camera's current pose as the start
 * of a blend, and later updates advance the blend's clock until the camera sits exactly on the
 * rig.
 */
#include "engine/camera/CameraDirector.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr const char* kHookName = "camera.director";

// Slow out of the old view, slow into the new one.
float easeInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

CameraDirector::CameraDirector(Scene& scene) : scene_(scene) {
    // The hook captures this, so the destructor has to remove it before the object goes away.
    scene_.loop().addHook(FrameStage::Presentation, HookOrder::CameraDirector, kHookName,
                          [this](float dt) { update(dt); });
}

CameraDirector::~CameraDirector() { scene_.loop().removeHook(kHookName); }

void CameraDirector::add(CameraRig& rig) {
    if (std::find(rigs_.begin(), rigs_.end(), &rig) == rigs_.end()) rigs_.push_back(&rig);
}

void CameraDirector::remove(CameraRig& rig) { std::erase(rigs_, &rig); }

std::size_t CameraDirector::rigCount() const { return rigs_.size(); }

// Of two rigs with priority 10 and enabled orders 3 and 7, the second holds the view.
CameraRig* CameraDirector::pickHolder() const {
    CameraRig* best = nullptr;
    for (CameraRig* r : rigs_) {
        if (!r->isActiveAndEnabled()) continue;
        if (!best || r->priority > best->priority ||
            (r->priority == best->priority && r->enabledOrder() > best->enabledOrder())) {
            best = r;
        }
    }
    return best;
}

CameraRig* CameraDirector::activeRig() const { return holder_.get(); }

bool CameraDirector::isBlending() const { return blending_; }

float CameraDirector::blendProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

// The holder stays as it is; the next place call then copies its pose without mixing.
void CameraDirector::cut() { blending_ = false; }

void CameraDirector::place(Camera& camera, const CameraRig& rig) {
    // Read afresh on each call, so a blend heads for where the rig is now, even if it moves
    // meanwhile.
    const glm::vec3 to = rig.position();
    const glm::quat toRot = rig.rotation();
    const float toFov = rig.fieldOfView > 0.0f ? rig.fieldOfView : camera.fieldOfView;
    if (!blending_) {
        camera.transform().setPositionAndRotation(to, toRot);
        camera.fieldOfView = toFov;
        return;
    }
    // A quarter of the way through in time gives 0.0625 * 2.5, about 0.16 of the way in space.
    const float e = easeInOut(blendProgress());
    camera.transform().setPositionAndRotation(glm::mix(fromPosition_, to, e),
                                              glm::normalize(glm::slerp(fromRotation_, toRot, e)));
    if (rig.fieldOfView > 0.0f) camera.fieldOfView = glm::mix(fromFieldOfView_, toFov, e);
}

void CameraDirector::update(float dt) {
    // A copy: a rig's update may not touch the list, but a destroyed object's rig leaves it on disable.
    const std::vector<CameraRig*> rigs = rigs_;
    for (CameraRig* r : rigs) {
        if (r->isActiveAndEnabled()) r->updatePose(dt);
    }
    CameraRig* holder = pickHolder();
    Camera* camera = Camera::main(scene_);
    if (holder != holder_.get()) {
        holder_ = Ref<CameraRig>(holder);
        // Without an earlier holder, a camera or a positive blend time there is nothing to blend
        // from or over, so the view cuts.
        if (holder && camera && hadHolder_ && holder->blendTime > 0.0f) {
            // From wherever the camera is now, which may be part-way through an earlier blend.
            blending_ = true;
            blendElapsed_ = 0.0f;
            blendDuration_ = holder->blendTime;
            fromPosition_ = camera->transform().position();
            fromRotation_ = camera->transform().rotation();
            fromFieldOfView_ = camera->fieldOfView;
        } else {
            blending_ = false;
        }
        if (holder) hadHolder_ = true;
    } else if (blending_) {
        blendElapsed_ += dt;
    }
    // Ending the blend before placing puts the camera exactly on the rig in this same frame. With
    // no holder the camera is left where it was.
    if (blending_ && blendElapsed_ >= blendDuration_) blending_ = false;
    if (holder && camera) place(*camera, *holder);
}

}  // namespace engine
