#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Volume.h"
#include "engine/physics/VolumeDispatcher.h"
#include "engine/physics/VolumeFilter.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr const char* kHookName = "physics.step";

bool lessByKey(const auto& x, const auto& y) {
    return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
}

// Collects the volumes a probe shape penetrates.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const btCollisionObject& probe, std::vector<Volume*>& out) : probe_(probe), out_(out) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (point.getDistance() >= 0) return 0;
        const btCollisionObject* other =
            w0->getCollisionObject() == &probe_ ? w1->getCollisionObject() : w0->getCollisionObject();
        out_.push_back(static_cast<Volume*>(other->getUserPointer()));
        return 0;
    }

private:
    const btCollisionObject& probe_;
    std::vector<Volume*>& out_;
};

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<VolumeDispatcher>(configuration_.get())),
      filter_(std::make_unique<VolumeFilter>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(), configuration_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    // Find pairs once per step, tree against tree, instead of one tree search per moved volume: Bullet
    // keeps still volumes in a second tree, and searching both for every mover cost twice as much.
    broadphase_->m_deferedcollide = true;
    // Ahead of the scene's own per-step hook: onPhysicsStep sees this step's overlaps already delivered.
    scene_.loop().addHook(FrameStage::PhysicsStep, HookOrder::PhysicsWorld, kHookName, [this](float) { step(); });
}

PhysicsWorld::~PhysicsWorld() {
    scene_.loop().removeHook(kHookName);
    // The scene empties itself before its systems go, so this finds nothing unless torn down by hand.
    while (!volumes_.empty()) {
        Volume& v = *volumes_.back();
        remove(v);
        v.world_ = nullptr;
    }
}

// ---- membership -------------------------------------------------------------------------------

void PhysicsWorld::add(Volume& v) {
    if (v.registration_) return;
    v.world_ = this;
    v.registration_ = nextRegistration_++;
    v.slot_ = volumes_.size();
    volumes_.push_back(&v);
    if (!v.body_) {
        v.body_ = std::make_unique<btCollisionObject>();
        v.body_->setUserPointer(&v);
        // Volumes of one object share this, so the broadphase filter and our queries can tell them apart.
        v.body_->setUserIndex(static_cast<int>(v.object().ref().index()));
    }
    v.forgetPose();  // the pose is built afresh now
    v.syncedTrigger_ = v.isTrigger;
    rebuild(v);
    world_->addCollisionObject(v.body_.get(), VolumeFilter::groupOf(v.isTrigger), VolumeFilter::maskOf(v.isTrigger));
    joined.raise(v);
}

void PhysicsWorld::remove(Volume& v) {
    if (!v.registration_) return;
    // Its overlaps end here, silently: the contacts that name this registration no longer match it.
    world_->removeCollisionObject(v.body_.get());
    Volume* last = volumes_.back();
    volumes_[v.slot_] = last;
    last->slot_ = v.slot_;
    volumes_.pop_back();
    v.registration_ = 0;
}

// ---- following the transforms -----------------------------------------------------------------

void PhysicsWorld::syncVolumes() { syncVolumes(false); }

void PhysicsWorld::syncVolumes(bool solidsOnly) {
    for (std::size_t i = 0; i < volumes_.size();) {
        Volume& v = *volumes_[i];
        // Rays and sweeps meet solids only: a trigger that was one at the last sync too can wait for the
        // step's own sync, which nothing in between can tell apart.
        if (solidsOnly && v.isTrigger && v.syncedTrigger_) {
            ++i;
            continue;
        }
        // A destroyed volume leaves at once (its onDisable waits for the end of the frame). The second
        // test covers a subclass whose onDisable forgot to call ours.
        if (v.destroyed() || !v.enableDelivered_) {
            remove(v);
            continue;
        }
        sync(v);
        ++i;
    }
}

void PhysicsWorld::sync(Volume& v) {
    if (v.isTrigger != v.syncedTrigger_) {
        // Out of the broadphase and back in under its new group, so its pairs are found again by the new
        // rule. Its overlaps keep their registration: one that still has a trigger goes on, the others exit.
        world_->removeCollisionObject(v.body_.get());
        v.syncedTrigger_ = v.isTrigger;
        rebuild(v);
        world_->addCollisionObject(v.body_.get(), VolumeFilter::groupOf(v.isTrigger),
                                   VolumeFilter::maskOf(v.isTrigger));
        return;
    }
    if (rebuild(v)) world_->updateSingleAabb(v.body_.get());
}

bool PhysicsWorld::rebuild(Volume& v) {
    // Most volumes sit still: tell that from the fewest numbers before building any pose. An unchanged
    // world stamp means the transform has not been touched since the last look at all.
    const Transform& t = v.transform();
    const std::uint64_t stamp = t.worldStamp();
    const bool atRoot = t.parent() == nullptr;
    bool moved = atRoot != v.syncedAtRoot_ || v.center != v.syncedCenter_;
    glm::mat4 m(0.0f);
    if (!moved && stamp == v.syncedStamp_) {
        // Not touched since the last look.
    } else if (atRoot) {
        moved = moved || t.localPosition() != v.syncedPosition_ || t.localRotation() != v.syncedRotation_ ||
                t.localScale() != v.syncedLocalScale_;
    } else {
        m = t.localToWorld();
        moved = moved || m != v.syncedMatrix_;
    }
    v.syncedStamp_ = stamp;  // what is kept below is as of this stamp, moved or not
    Volume::Pose pose;
    if (moved) {
        pose = v.currentPose();
        v.syncedScale_ = pose.scale;
    }
    const glm::vec3 extents = v.shapeExtents(v.syncedScale_);
    const bool resized = extents != v.syncedExtents_;
    if (!moved && !resized) return false;
    if (resized) {
        // A new shape of the same kind: Bullet's pair algorithms keep no shape of their own.
        std::unique_ptr<btCollisionShape> shape = v.makeShape(extents);
        v.body_->setCollisionShape(shape.get());
        v.shape_ = std::move(shape);
        v.syncedExtents_ = extents;
    }
    if (moved) {
        v.body_->setWorldTransform(bullet::poseAt(pose.origin, pose.axes));
        v.syncedAtRoot_ = atRoot;
        v.syncedPosition_ = t.localPosition();
        v.syncedRotation_ = t.localRotation();
        v.syncedLocalScale_ = t.localScale();
        v.syncedMatrix_ = m;
        v.syncedCenter_ = v.center;
    }
    return true;
}

Volume* PhysicsWorld::live(const ComponentRefBase& ref, std::uint64_t registration) {
    auto* v = static_cast<Volume*>(ref.getBase());
    return v && v->registration_ == registration ? v : nullptr;
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::step() {
    if (delivering_) return;  // a callback cannot start a step inside a step
    syncVolumes();
    detect();
    deliver();
}

void PhysicsWorld::detect() {
    auto& touching = dispatcher_->touching();
    touching.clear();
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
    dispatcher_->dispatchAllCollisionPairs(broadphase_->getOverlappingPairCache(), world_->getDispatchInfo(),
                                           dispatcher_.get());

    previous_.swap(contacts_);
    contacts_.clear();
    contacts_.reserve(touching.size());
    for (auto [x, y] : touching) {
        if (x->serial() > y->serial()) std::swap(x, y);
        contacts_.push_back(
            Contact{x->serial(), y->serial(), x->registration_, y->registration_, x->refBase(), y->refBase(), true});
    }
    std::sort(contacts_.begin(), contacts_.end(), [](const Contact& x, const Contact& y) { return lessByKey(x, y); });

    // Both lists are sorted by key: one walk pairs each overlap with its state of the step before.
    ended_.clear();
    std::size_t i = 0;
    for (Contact& c : contacts_) {
        while (i < previous_.size() && lessByKey(previous_[i], c)) ended_.push_back(previous_[i++]);
        if (i < previous_.size() && !lessByKey(c, previous_[i])) {
            const Contact& before = previous_[i++];
            c.fresh = before.registrationA != c.registrationA || before.registrationB != c.registrationB;
            if (c.fresh) ended_.push_back(before);  // same volumes, but one came back: the old one ended
        }
    }
    while (i < previous_.size()) ended_.push_back(previous_[i++]);
}

void PhysicsWorld::deliver() {
    // Exits first, so an object that crosses from one trigger into another leaves before it arrives;
    // then enters, then stays. Within each, overlaps by (serialA, serialB); side a's object, then b's.
    delivering_ = true;
    for (const Contact& c : ended_) {
        deliverTo(c, Call::Exit, true);
        deliverTo(c, Call::Exit, false);
    }
    for (const Contact& c : contacts_) {
        if (!c.fresh) continue;
        deliverTo(c, Call::Enter, true);
        deliverTo(c, Call::Enter, false);
    }
    for (const Contact& c : contacts_) {
        deliverTo(c, Call::Stay, true);
        deliverTo(c, Call::Stay, false);
    }
    delivering_ = false;
}

void PhysicsWorld::deliverTo(const Contact& c, Call call, bool toA) {
    std::size_t count = 0;
    for (std::size_t i = 0;; ++i) {
        // Both sides are read again before every call: the last one may have switched off or destroyed
        // anything. An exit whose side has gone is the silent end; so is anything after it.
        Volume* a = live(c.a, c.registrationA);
        Volume* b = live(c.b, c.registrationB);
        if (!a || !b) return;
        Volume& self = toA ? *a : *b;
        Volume& other = toA ? *b : *a;
        const auto components = self.object().components();
        if (i == 0) count = components.size();  // components a callback adds hear from the next step
        if (i >= count) return;
        Component& receiver = *components[i];
        if (!receiver.enableDelivered_ || receiver.destroyed()) continue;
        switch (call) {
            case Call::Enter:
                if (!receiver.noTriggerEnter_) receiver.onTriggerEnter(other);
                break;
            case Call::Stay:
                if (!receiver.noTriggerStay_) receiver.onTriggerStay(other);
                break;
            case Call::Exit:
                if (!receiver.noTriggerExit_) receiver.onTriggerExit(other);
                break;
        }
    }
}

// ---- queries ----------------------------------------------------------------------------------

std::vector<Volume*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, bool includeTriggers) {
    std::vector<Volume*> found;
    if (!(radius > 0.0f)) return found;
    syncVolumes();
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(bullet::poseAt(center));
    OverlapCollector collector(probe, found);
    collector.m_collisionFilterGroup = VolumeFilter::kQuery;
    collector.m_collisionFilterMask = VolumeFilter::kSolid | (includeTriggers ? VolumeFilter::kTrigger : 0);
    world_->contactTest(&probe, collector);
    std::sort(found.begin(), found.end(), [](const Volume* x, const Volume* y) { return x->serial() < y->serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance) {
    const float length = glm::length(direction);
    if (!(maxDistance > 0.0f) || !(length > 1e-12f)) return std::nullopt;
    syncVolumes(true);
    const glm::vec3 dir = direction / length;
    const btVector3 from = bullet::toBt(origin);
    const btVector3 to = bullet::toBt(origin + dir * maxDistance);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    result.m_collisionFilterGroup = VolumeFilter::kQuery;
    result.m_collisionFilterMask = VolumeFilter::kSolid;
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // the more exact caster
    world_->rayTest(from, to, result);
    if (!result.hasHit()) return std::nullopt;

    RaycastHit hit;
    hit.volume = static_cast<Volume*>(result.m_collisionObject->getUserPointer());
    hit.distance = result.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(bullet::toGlm(result.m_hitNormalWorld));
    if (glm::dot(hit.normal, dir) > 0.0f) hit.normal = -hit.normal;
    return hit;
}

}  // namespace engine
