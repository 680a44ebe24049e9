#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object, local to its parent, and the parent–child tree.
// World values are derived from the parent chain on request; the local-to-world matrix is kept
// between requests and worked out again only after this transform or one above it changed.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }  // the scene object this transform places

    // Local space (relative to the parent).
    const glm::vec3& localPosition() const { return localPosition_; }      // position in the parent
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; localChanged_ = true; }  // moves within the parent
    const glm::quat& localRotation() const { return localRotation_; }      // rotation in the parent
    void setLocalRotation(const glm::quat& q);                              // turns within the parent
    glm::vec3 localEulerAngles() const;                                     // local Euler angles, 0..360
    void setLocalEulerAngles(const glm::vec3& degrees);                     // local rotation from Euler angles
    const glm::vec3& localScale() const { return localScale_; }            // scale in the parent
    void setLocalScale(const glm::vec3& s) { localScale_ = s; localChanged_ = true; }  // rescales within the parent

    // World space.
    glm::vec3 position() const;                                   // world position
    void setPosition(const glm::vec3& p);                         // moves to a world position
    glm::quat rotation() const;                                   // world rotation
    void setRotation(const glm::quat& q);                         // turns to a world rotation
    glm::vec3 eulerAngles() const;                                // world Euler angles, 0..360
    void setEulerAngles(const glm::vec3& degrees);                // world rotation from Euler angles
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);  // both, in one operation
    glm::vec3 lossyScale() const;                                 // world scale (exact without skew)
    glm::vec3 forward() const;                                    // world +z of this object
    glm::vec3 right() const;                                      // world +x of this object
    glm::vec3 up() const;                                         // world +y of this object
    glm::mat4 localToWorld() const;                               // local space to world space
    glm::mat4 worldToLocal() const;                               // world space to local space
    glm::vec3 transformPoint(const glm::vec3& local) const;       // a local point in world space
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;  // a world point in local space
    glm::vec3 transformDirection(const glm::vec3& local) const;   // a local direction in world space
    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }  // world move
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));  // +z at a point
    // A number that stays the same for as long as the world matrix does, and changes once this transform
    // or one above it has changed (a value set again counts as a change). Never 0. Lets a system that
    // built something from the world transform (a physics shape, an obstacle) skip the comparison.
    std::uint64_t worldStamp() const;

    // The tree.
    Transform* parent() const;                                    // null at the root
    void setParent(Transform* parent, bool keepWorld = true);     // re-parents, keeping world values or local ones
    std::size_t childCount() const { return children_.size(); }   // direct children
    Transform& child(std::size_t i) const;                        // the i-th direct child
    std::size_t siblingIndex() const;                             // place among the parent's children
    void setSiblingIndex(std::size_t index);                      // moves there among them (clamped); roots stay
    Transform* find(std::string_view path) const;                 // descendant by "a/b/c", or null
    bool isChildOf(const Transform& ancestor) const;              // this, or below `ancestor`

private:
    friend class SceneObject;
    friend class Scene;

    // The kept world matrix, first worked out again if this transform or one above it changed since.
    const glm::mat4& world() const;

    SceneObject* owner_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The world matrix as last worked out. It is checked against the parent chain at every request
    // (a walk up the parents, no products) rather than pushed down to the children at every change:
    // a moving parent with many children costs nothing until someone asks.
    mutable glm::mat4 world_{1.0f};
    mutable std::uint64_t worldStamp_ = 0;   // new each time world_ is worked out; 0 never was
    mutable std::uint64_t parentStamp_ = 0;  // the parent's worldStamp_ that world_ was built on
    mutable bool localChanged_ = true;       // a local value or the parent changed since
};

}  // namespace engine
