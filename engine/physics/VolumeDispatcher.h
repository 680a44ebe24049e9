#pragma once

#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace engine {

class Volume;

// Bullet's collision dispatcher with our narrow phase: for each broadphase pair it asks Bullet's
// algorithm for this step's contacts and keeps only a yes or no. No contact point is stored, so nothing
// left over from an earlier step can keep an overlap alive, and nothing has to be walked afterwards.
class VolumeDispatcher : public btCollisionDispatcher {
public:
    explicit VolumeDispatcher(btCollisionConfiguration* configuration);

    // Pairs found overlapping by the dispatches since the last clear.
    std::vector<std::pair<Volume*, Volume*>>& touching() { return touching_; }

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

    std::vector<std::pair<Volume*, Volume*>> touching_;
};

}  // namespace engine
