#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace engine {

// A camera position the game can ask for: its own object's pose, or a pose that follows a target
// with an offset and looks at it. The running rig with the highest priority holds the main camera
// (see CameraDirector); taking over blends the camera there over `blendTime`.
class CameraRig : public Component {
public:
    int priority = 10;                 // the highest running rig holds the view
    float blendTime = 1.0f;            // seconds the camera takes to come over to this rig
    ObjectRef follow;                  // target to follow and look at; none = keep the object's own pose
    glm::vec3 followOffset{0.0f, 10.0f, -8.0f};  // world offset of the camera from the target
    bool lookAtTarget = true;          // turn toward the target (plus lookOffset)
    glm::vec3 lookOffset{0.0f};        // aim point relative to the target, world metres
    float positionDamping = 0.0f;      // seconds to close about two thirds of the gap; 0 = exact
    float rotationDamping = 0.0f;      // the same for turning
    float fieldOfView = 0.0f;          // degrees the camera should use here; 0 leaves it alone
    float fitRadius = 0.0f;            // metres round the aim point kept in view at any window shape; 0 = off

    void describe(FieldVisitor& v) override;

    // Moves this rig's object toward the pose it wants (following, looking, with damping).
    void updatePose(float dt);
    // Puts this rig's object on the pose it wants at once, without damping.
    void snapToPose();
    glm::vec3 position() const;   // the pose it offers now: world position
    glm::quat rotation() const;   // the pose it offers now: world rotation
    std::uint64_t enabledOrder() const { return enabledOrder_; }  // larger = switched on more recently

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void wantedPose(glm::vec3& position, glm::quat& rotation) const;
    float fitDistance() const;  // how far from the aim point a ball of fitRadius fits the view

    std::uint64_t enabledOrder_ = 0;
    bool settled_ = false;  // has had its first (undamped) pose since it was switched on
};

}  // namespace engine
