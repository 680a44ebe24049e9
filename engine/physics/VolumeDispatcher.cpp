#include "engine/physics/VolumeDispatcher.h"

#include <new>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

namespace {

// Takes the contacts an algorithm reports and remembers only whether one of them penetrates.
// Touching surfaces (distance zero) do not overlap.
class TouchResult : public btManifoldResult {
public:
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar distance) override {
        if (distance < 0) touching = true;
    }
    bool touching = false;
};

// A pair's own algorithm, with the answer it gave last and the two objects' update counts then. Bullet
// counts every new pose and every new shape of an object, so while neither count has moved the pair is
// exactly as it was and so is the answer: walls resting against the trigger volumes they enclose are not
// tested again every step. Bullet's pair cache destroys it with the pair.
class RememberingAlgorithm : public btCollisionAlgorithm {
public:
    RememberingAlgorithm(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm* inner)
        : btCollisionAlgorithm(info), inner_(inner) {}
    ~RememberingAlgorithm() override {
        inner_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(inner_);
    }
    RememberingAlgorithm(const RememberingAlgorithm&) = delete;
    RememberingAlgorithm& operator=(const RememberingAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        inner_->processCollision(a, b, info, result);
    }
    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* result) override {
        return inner_->calculateTimeOfImpact(a, b, info, result);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { inner_->getAllContactManifolds(manifolds); }

    // True, with the answer, if both objects are as they were at the last answer.
    bool recall(const btCollisionObject& a, const btCollisionObject& b, bool& touching) const {
        if (!known_ || a.getUpdateRevisionInternal() != revisionA_ || b.getUpdateRevisionInternal() != revisionB_) {
            return false;
        }
        touching = touching_;
        return true;
    }
    void remember(const btCollisionObject& a, const btCollisionObject& b, bool touching) {
        known_ = true;
        revisionA_ = a.getUpdateRevisionInternal();
        revisionB_ = b.getUpdateRevisionInternal();
        touching_ = touching;
    }

private:
    btCollisionAlgorithm* inner_;
    int revisionA_ = 0;
    int revisionB_ = 0;
    bool known_ = false;
    bool touching_ = false;
};

}  // namespace

VolumeDispatcher::VolumeDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    setNearCallback(&VolumeDispatcher::nearCallback);
}

void VolumeDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                    const btDispatcherInfo& info) {
    const btBroadphaseProxy* p0 = pair.m_pProxy0;
    const btBroadphaseProxy* p1 = pair.m_pProxy1;
    // The pair cache keeps a pair for a few steps after the boxes part; such a pair cannot touch.
    if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) return;

    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) {
        btCollisionAlgorithm* inner = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!inner) return;
        // Outside Bullet's pool, whose slots are sized for its own algorithms; freeing it finds that out.
        void* memory = btAlignedAlloc(sizeof(RememberingAlgorithm), 16);
        pair.m_algorithm = new (memory) RememberingAlgorithm(btCollisionAlgorithmConstructionInfo(&dispatcher, 0), inner);
    }
    auto& algorithm = *static_cast<RememberingAlgorithm*>(pair.m_algorithm);
    bool touching = false;
    if (!algorithm.recall(*o0, *o1, touching)) {
        TouchResult result(&w0, &w1);
        algorithm.processCollision(&w0, &w1, info, &result);
        touching = result.touching;
        algorithm.remember(*o0, *o1, touching);
    }
    if (!touching) return;
    static_cast<VolumeDispatcher&>(dispatcher)
        .touching_.emplace_back(static_cast<Volume*>(o0->getUserPointer()), static_cast<Volume*>(o1->getUserPointer()));
}

}  // namespace engine
