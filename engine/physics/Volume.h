#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

// A shape on a scene object that follows the object's world transform (parents that move, turn or
// scale included). A solid volume blocks capsule movers and rays; a trigger blocks nothing and reports
// its overlaps to the components of both objects. The component's own switch is the volume's: switched
// off, or on an inactive object, it takes part in nothing. Every field may change at any time.
class Volume : public Component {
public:
    glm::vec3 center{0.0f};    // centre in the object's local space (moves, turns and scales with it)
    bool isTrigger = false;    // reports overlaps and blocks nothing
    bool navObstacle = false;  // a solid volume the walkable-surface builder cuts out

    ~Volume() override;

    void describe(FieldVisitor& fields) override;
    Bounds worldBounds() const;     // the world-aligned box around the volume where its object is now
    glm::vec3 worldCenter() const;  // the centre in world space, where its object is now
    bool isSolid() const;           // running and not a trigger: it blocks movers and rays

protected:
    Volume();
    // These join and leave the physics world; a subclass that overrides them calls them too.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Half extents of the shape along its own axes when its object has world scale `worldScale`.
    virtual glm::vec3 shapeExtents(const glm::vec3& worldScale) const = 0;
    // A Bullet shape with those half extents.
    virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& extents) const = 0;
    // Half size of the world-aligned box around the shape when its axes (columns) are `axes`.
    virtual glm::vec3 boundsExtents(const glm::mat3& axes, const glm::vec3& extents) const;
    // True for a shape that stays upright whatever its object's rotation (the mover's capsule).
    virtual bool staysUpright() const { return false; }

private:
    friend class PhysicsWorld;
    friend class CapsuleMover;

    // Where the shape is in the world.
    struct Pose {
        glm::vec3 origin{0.0f};  // the world centre
        glm::mat3 axes{1.0f};    // unit axes of the shape, as columns
        glm::vec3 scale{1.0f};   // the object's world scale along those axes
    };
    // The pose for an object whose world matrix has linear part `linear` and translation `origin`.
    Pose poseFrom(const glm::mat3& linear, const glm::vec3& origin) const;
    Pose currentPose() const;  // the pose where its object is now
    void forgetPose();         // makes the next sync build the Bullet object's pose afresh

    PhysicsWorld* world_ = nullptr;            // the world it joins when it starts running
    std::unique_ptr<btCollisionShape> shape_;  // made when it first joins, remade when its size changes
    std::unique_ptr<btCollisionObject> body_;
    std::uint64_t registration_ = 0;  // new every time it joins the world; 0 while it is out
    std::size_t slot_ = 0;            // its place in the world's list while it is in

    // What the Bullet object was last built from, so an unchanged volume costs a few comparisons: the
    // transform's world stamp when it was last looked at, a root object's own position, rotation and
    // scale, or else its whole world matrix.
    std::uint64_t syncedStamp_ = 0;
    bool syncedAtRoot_ = false;
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 syncedLocalScale_{1.0f};
    glm::mat4 syncedMatrix_{0.0f};
    glm::vec3 syncedCenter_{0.0f};
    glm::vec3 syncedScale_{1.0f};
    glm::vec3 syncedExtents_{-1.0f};
    bool syncedTrigger_ = false;
};

}  // namespace engine
