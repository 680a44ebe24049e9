#include "engine/physics/VolumeFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

bool VolumeFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
    if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
    // The user index holds the scene object's handle slot, the same for every volume of one object.
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    return oa->getUserIndex() != ob->getUserIndex();
}

}  // namespace engine
