/*
 * Stores each object's placement as local values and converts to and from world space through the
 * parent objects. Matrices and points go through the matrix kept by world(), while rotation and
 * scale multiply the local values up the chain and leave that matrix alone. World setters undo the
 * parent's part, store a local value and raise localChanged_. Children are not told; they notice
 * by comparing stamps at their next request. Re-parenting is handed to the owning scene object,
 * while sibling order is edited here in the parent's list.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// Shared by every scene of the process, so that a stamp never repeats. Transforms live on the main thread.
std::uint64_t lastStamp = 0;
}  // namespace

void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    localChanged_ = true;
}

glm::vec3 Transform::localEulerAngles() const { return angles::toEuler(localRotation_); }

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = angles::fromEuler(degrees);
    localChanged_ = true;
}

// Recursion brings the ancestors up to date first, root downwards. If the parent's stamp was 7
// when this matrix was built and the parent has since been rebuilt as 9, the mismatch forces a
// rebuild here, whose new stamp does the same for the children.
const glm::mat4& Transform::world() const {
    const Transform* parent = parent_ ? &parent_->transform_ : nullptr;
    std::uint64_t parentStamp = 0;
    if (parent) {
        // Must come before the stamp is read: this call may rebuild the parent's matrix and renew
        // its stamp.
        parent->world();
        parentStamp = parent->worldStamp_;
    }
    if (!localChanged_ && worldStamp_ != 0 && parentStamp == parentStamp_) return world_;
    // The same products, in the same order, as working it out from scratch: the kept matrix is
    // bit for bit what an uncached walk would give, so nothing downstream can tell.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent ? parent->world_ * local : local;
    parentStamp_ = parentStamp;
    localChanged_ = false;
    // Incrementing first makes the earliest stamp 1, which leaves 0 free to mean never built or no
    // parent.
    worldStamp_ = ++lastStamp;
    return world_;
}

std::uint64_t Transform::worldStamp() const {
    world();
    return worldStamp_;
}

glm::mat4 Transform::localToWorld() const { return world(); }

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transform().transformPoint(localPosition_);
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->transform().inverseTransformPoint(p) : p;
    localChanged_ = true;
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (const SceneObject* p = parent_; p; p = p->transform().parent_) q = p->transform().localRotation_ * q;
    return q;
}

void Transform::setRotation(const glm::quat& q) {
    const glm::quat n = glm::normalize(q);
    // Solves parent * local = n for local: under a parent turned 90 degrees about y, a wanted 120
    // about y is stored as 30.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->transform().rotation()) * n) : n;
    localChanged_ = true;
}

glm::vec3 Transform::eulerAngles() const { return angles::toEuler(rotation()); }

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(angles::fromEuler(degrees)); }

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const SceneObject* p = parent_; p; p = p->transform().parent_) s *= p->transform().localScale_;
    return s;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(world() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

// Scale and position play no part, so the vector keeps its length.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

void Transform::lookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    const glm::vec3 d = worldTarget - position();
    // A target this close gives no usable direction, so the rotation stays as it was.
    if (glm::length(d) < 1e-6f) return;
    setRotation(angles::lookRotation(d, up));
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform() : nullptr; }

void Transform::setParent(Transform* parent, bool keepWorld) {
    owner_->setParent(parent ? &parent->object() : nullptr, keepWorld);
}

Transform& Transform::child(std::size_t i) const { return children_.at(i)->transform(); }

void Transform::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->transform().children_;
    const auto at = std::find(siblings.begin(), siblings.end(), owner_);
    if (at == siblings.end()) return;
    siblings.erase(at);
    // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C, and any
    // index past 2 puts it last.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), owner_);
}

std::size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->transform().children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i] == owner_) return i;
    }
    return 0;
}

// An empty path gives this transform itself, and "a//b" or "./a/b" reads as "a/b". The first live
// child with a matching name is taken without backtracking: if two children are called "a" and
// only the second has a "b", "a/b" gives null.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        const Transform* next = nullptr;
        for (const SceneObject* c : at->children_) {
            if (!c->destroyed() && c->name() == name) {
                next = &c->transform();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace engine
