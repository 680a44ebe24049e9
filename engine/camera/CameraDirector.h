#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Camera;
class CameraRig;
class Scene;

// Decides which camera rig holds the main camera and moves the camera there, in the presentation
// stage before the interface and the effects are laid out. The running rig with the highest priority
// holds the view (ties: the one switched on most recently). When the holder changes, the camera
// blends from where it is to the new rig over that rig's blend time (ease in-out), then follows it
// exactly. The very first holder takes the camera at once.
class CameraDirector : public SceneSystem {
public:
    // Hooks into `scene`'s presentation stage.
    explicit CameraDirector(Scene& scene);
    ~CameraDirector() override;  // unhooks
    CameraDirector(const CameraDirector&) = delete;
    CameraDirector& operator=(const CameraDirector&) = delete;

    // Moves the rigs, picks the holder and places the main camera; `dt` in game seconds.
    void update(float dt);
    CameraRig* activeRig() const;  // the rig holding the view, or null
    bool isBlending() const;       // the camera is still on its way to the holder
    float blendProgress() const;   // 0..1 through the current blend (1 when not blending)
    void cut();                    // ends a blend at once: the camera jumps to the holder
    std::size_t rigCount() const;  // rigs running now

private:
    friend class CameraRig;
    void add(CameraRig& rig);
    void remove(CameraRig& rig);
    CameraRig* pickHolder() const;
    void place(Camera& camera, const CameraRig& rig);

    Scene& scene_;
    std::vector<CameraRig*> rigs_;
    Ref<CameraRig> holder_;
    bool hadHolder_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    glm::vec3 fromPosition_{0.0f};
    glm::quat fromRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fromFieldOfView_ = 0.0f;
};

}  // namespace engine
