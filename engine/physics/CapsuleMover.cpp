#include "engine/physics/CapsuleMover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/VolumeFilter.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

constexpr float kSkin = 0.02f;            // gap kept to solid surfaces, so the next sweep starts outside
constexpr int kSlideIterations = 4;       // sweeps per move: hit, slide, hit again ...
constexpr int kPushOutIterations = 4;     // push-outs per resolve, deepest overlap first
constexpr float kGroundNormal = 0.7f;     // surfaces facing up at least this much (about 45°) hold it
constexpr float kGroundProbe = 2.0f * kSkin;  // how far below it a surface still counts as ground
constexpr float kOverlapTolerance = 1e-4f;    // deeper than this is inside
constexpr float kSmallest = 1e-4f;

// The nearest solid along a sweep, the mover's own object excepted.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(int ownObject, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), ownObject_(ownObject) {
        m_collisionFilterGroup = VolumeFilter::kQuery;
        m_collisionFilterMask = VolumeFilter::kSolid;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestConvexResultCallback::needsCollision(proxy) &&
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex() != ownObject_;
    }

private:
    int ownObject_;
};

// The deepest penetration of the mover into a solid, and the way out of it.
class DeepestOverlap : public btCollisionWorld::ContactResultCallback {
public:
    explicit DeepestOverlap(const btCollisionObject& self) : self_(self) {
        m_collisionFilterGroup = VolumeFilter::kQuery;
        m_collisionFilterMask = VolumeFilter::kSolid;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) &&
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex() != self_.getUserIndex();
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < depth) {
            depth = point.getDistance();
            // The normal points from the second object toward the first.
            out = w0->getCollisionObject() == &self_ ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        }
        return 0;
    }
    btScalar depth = 0;
    btVector3 out{0, 1, 0};

private:
    const btCollisionObject& self_;
};

struct Hit {
    float fraction;    // of the sweep, where it first touches
    glm::vec3 normal;  // of the surface, facing the mover
    bool ground;       // the plane y = 0 rather than a volume
};

// The mover's shape in the collision world, for the length of one move.
struct Capsule {
    btCollisionWorld& world;
    btCollisionObject& body;
    const btConvexShape& shape;
    float halfHeight;  // centre to the bottom, radius included

    // The first thing the capsule centred at `from` meets on its way by `delta`.
    std::optional<Hit> sweep(const glm::vec3& from, const glm::vec3& delta, bool withGround = true) const {
        std::optional<Hit> best;
        if (withGround && delta.y < 0.0f) {
            const float t = (from.y - halfHeight) / -delta.y;
            if (t <= 1.0f) best = Hit{std::max(t, 0.0f), glm::vec3(0, 1, 0), true};
        }
        if (glm::dot(delta, delta) < 1e-14f) return best;
        const btTransform a = bullet::poseAt(from);
        const btTransform b = bullet::poseAt(from + delta);
        SweepCallback result(body.getUserIndex(), a.getOrigin(), b.getOrigin());
        world.convexSweepTest(&shape, a, b, result);
        if (result.hasHit() && (!best || result.m_closestHitFraction < best->fraction)) {
            glm::vec3 n = glm::normalize(bullet::toGlm(result.m_hitNormalWorld));
            if (glm::dot(n, delta) > 0.0f) n = -n;
            best = Hit{result.m_closestHitFraction, n, false};
        }
        return best;
    }

    // Puts the capsule centred at `c` above the ground and out of the solids it penetrates, deepest
    // first; true if it ends clear of them.
    bool pushOut(glm::vec3& c) const {
        for (int i = 0;; ++i) {
            c.y = std::max(c.y, halfHeight);
            body.setWorldTransform(bullet::poseAt(c));
            DeepestOverlap deepest(body);
            world.contactTest(&body, deepest);
            if (deepest.depth > -kOverlapTolerance) return true;
            if (i == kPushOutIterations) return false;
            c += bullet::toGlm(deepest.out) * (-deepest.depth + kSkin);
        }
    }

    // Resting on the ground, or on a solid that faces up, within a probe's length below `c`.
    bool grounded(const glm::vec3& c) const {
        if (c.y - halfHeight <= kGroundProbe) return true;
        const auto hit = sweep(c, glm::vec3(0.0f, -kGroundProbe, 0.0f), false);
        return hit && hit->normal.y > kGroundNormal;
    }
};

// `v` without the part that runs into the surface with normal `n`.
glm::vec3 clip(const glm::vec3& v, const glm::vec3& n) {
    const float into = glm::dot(v, n);
    return into < 0.0f ? v - n * into : v;
}

// What is left of `rest` after the surfaces met so far (the newest last): along the newest; along the
// crease of two if it would run into an earlier one too; nothing when a third one closes the corner.
glm::vec3 slide(const glm::vec3& rest, const glm::vec3* planes, int count) {
    const glm::vec3& newest = planes[count - 1];
    const glm::vec3 along = clip(rest, newest);
    for (int k = 0; k < count - 1; ++k) {
        if (glm::dot(along, planes[k]) >= -1e-6f) continue;
        const glm::vec3 crease = glm::cross(planes[k], newest);
        const float length = glm::length(crease);
        if (length < 1e-4f) return glm::vec3(0.0f);  // facing surfaces: squeezed, nowhere to go
        const glm::vec3 dir = crease / length;
        const glm::vec3 v = dir * glm::dot(rest, dir);
        for (int j = 0; j < count - 1; ++j) {
            if (j != k && glm::dot(v, planes[j]) < -1e-6f) return glm::vec3(0.0f);
        }
        return v;
    }
    return along;
}

}  // namespace

CapsuleMover::CapsuleMover() { center = glm::vec3(0.0f, 1.0f, 0.0f); }

void CapsuleMover::describe(FieldVisitor& fields) {
    Volume::describe(fields);
    fields.field("radius", radius);
    fields.field("height", height);
}

glm::vec3 CapsuleMover::shapeExtents(const glm::vec3& worldScale) const {
    const glm::vec3 s = glm::abs(worldScale);
    const float r = std::max(std::abs(radius) * std::max(s.x, s.z), kSmallest);
    const float half = std::max(std::abs(height) * s.y * 0.5f, r);
    return glm::vec3(r, half, r);
}

std::unique_ptr<btCollisionShape> CapsuleMover::makeShape(const glm::vec3& extents) const {
    // Bullet's capsule takes the length of its straight part, between the two half spheres.
    return std::make_unique<btCapsuleShape>(extents.x, 2.0f * (extents.y - extents.x));
}

glm::vec3 CapsuleMover::boundsExtents(const glm::mat3&, const glm::vec3& extents) const { return extents; }

glm::vec3 CapsuleMover::move(const glm::vec3& displacement) {
    if (!isActiveAndEnabled() || !world_) return glm::vec3(0.0f);
    PhysicsWorld& physics = *world_;
    physics.syncVolumes(true);  // the solids where they are now, and this capsule where its object is
    if (!registration_) return glm::vec3(0.0f);

    const Capsule capsule{physics.collisionWorld(), *body_, *static_cast<const btConvexShape*>(shape_.get()),
                          syncedExtents_.y};
    const glm::vec3 start = bullet::toGlm(body_->getWorldTransform().getOrigin());
    glm::vec3 c = start;
    const bool startClear = capsule.pushOut(c);  // a wall may have moved into it, or it was placed inside
    const glm::vec3 clear = c;

    // Sweep, stop a skin short of what it meets, take the rest along that surface; a few times over.
    std::array<glm::vec3, kSlideIterations> planes{};
    int planeCount = 0;
    glm::vec3 remaining = displacement;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(remaining);
        if (length < 1e-6f) break;
        const std::optional<Hit> hit = capsule.sweep(c, remaining);
        if (!hit) {
            c += remaining;
            break;
        }
        const glm::vec3 dir = remaining / length;
        float travel = hit->fraction * length;
        if (!hit->ground) travel = std::max(0.0f, travel - kSkin);  // the ground is exact: it needs no gap
        c += dir * travel;
        planes[planeCount++] = hit->normal;
        const glm::vec3 rest = slide(remaining - dir * travel, planes.data(), planeCount);
        if (glm::dot(rest, displacement) <= 0.0f) break;  // never turn back against the move
        remaining = rest;
    }
    // Sweeps keep their distance, but the last word is an overlap test: never end inside.
    if (!capsule.pushOut(c) && startClear) c = clear;

    grounded_ = capsule.grounded(c);
    const glm::vec3 moved = c - start;
    transform().setPosition(transform().position() + moved);
    forgetPose();  // the probes moved the Bullet object about: place it again
    physics.sync(*this);
    return moved;
}

}  // namespace engine
