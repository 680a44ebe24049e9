#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {

// Decides which pairs of volumes Bullet's broadphase keeps: a pair needs a trigger on at least one
// side, and two volumes of one scene object never pair. Solid–solid pairs stop here, so however many
// walls touch each other they cost nothing in the narrow phase or in the callbacks.
class VolumeFilter : public btOverlapFilterCallback {
public:
    static constexpr int kTrigger = 1 << 8;  // group of trigger volumes
    static constexpr int kSolid = 1 << 9;    // group of solid volumes (movers included)
    static constexpr int kQuery = 1 << 10;   // group of our own rays, sweeps and probes

    static int groupOf(bool trigger) { return trigger ? kTrigger : kSolid; }  // a volume's group
    // What a volume may pair with: triggers with anything, solids with triggers only; queries see all.
    static int maskOf(bool trigger) { return trigger ? (kTrigger | kSolid | kQuery) : (kTrigger | kQuery); }

    // True when the broadphase should keep the pair.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace engine
