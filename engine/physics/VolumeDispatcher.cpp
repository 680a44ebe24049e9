#include "engine/physics/VolumeDispatcher.h"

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
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;

    TouchResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    if (!result.touching) return;
    static_cast<VolumeDispatcher&>(dispatcher)
        .touching_.emplace_back(static_cast<Volume*>(o0->getUserPointer()), static_cast<Volume*>(o1->getUserPointer()));
}

}  // namespace engine
