#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Signal.h"

class btCollisionWorld;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;

namespace engine {

class Scene;
class Volume;
class VolumeDispatcher;
class VolumeFilter;

// The scene's volumes in Bullet's collision world (collision detection only, no dynamics). Made by
// scene.system<PhysicsWorld>() — the first volume to switch on makes it — it runs at the head of every
// physics step, before the components' onPhysicsStep: volumes follow their objects, overlaps in which
// one side is a trigger are found, and their enter / stay / exit callbacks are delivered (docs/physics.md).
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One physics step: sync, detect, deliver. The frame loop calls it; tests may too.
    void step();
    // Brings every volume's Bullet object to where its object is now; queries and moves do it first.
    void syncVolumes();
    // Running volumes that overlap the sphere, in creation order; triggers too unless told otherwise.
    std::vector<Volume*> overlapSphere(const glm::vec3& center, float radius, bool includeTriggers = true);
    // The nearest solid volume along the ray within maxDistance; a volume the ray starts inside is missed.
    std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance);

    std::size_t volumeCount() const { return volumes_.size(); }    // volumes taking part now
    std::span<Volume* const> volumes() const { return volumes_; }  // those volumes, in no particular order
    // Raised each time a volume starts taking part (it switched on), once it is in the world, so that
    // other systems that care about volumes (the walkable surface's obstacles) need not look for them.
    Signal<Volume&> joined;
    std::size_t overlapCount() const { return contacts_.size(); }  // overlaps with a trigger at the last step
    Scene& scene() const { return scene_; }                        // the scene it serves

private:
    friend class Volume;
    friend class CapsuleMover;

    // An overlap of two volumes with a trigger among them; `a` is the side with the lower serial.
    struct Contact {
        std::uint64_t serialA;
        std::uint64_t serialB;
        std::uint64_t registrationA;  // which time in the world each side is: off and on again is a new overlap
        std::uint64_t registrationB;
        ComponentRefBase a;
        ComponentRefBase b;
        bool fresh;  // began this step
    };
    enum class Call { Enter, Stay, Exit };

    void add(Volume& volume);
    void remove(Volume& volume);
    void syncVolumes(bool solidsOnly);  // syncVolumes(), or only what rays and sweeps can meet
    void sync(Volume& volume);
    bool rebuild(Volume& volume);
    void detect();
    void deliver();
    void deliverTo(const Contact& contact, Call call, bool toA);
    // The volume behind a contact's side if it is still in the world as that same registration (not
    // switched off, destroyed, or switched off and on again since the contact was found), else null.
    static Volume* live(const ComponentRefBase& ref, std::uint64_t registration);
    btCollisionWorld& collisionWorld() { return *world_; }

    Scene& scene_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<VolumeDispatcher> dispatcher_;
    std::unique_ptr<VolumeFilter> filter_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btCollisionWorld> world_;

    std::vector<Volume*> volumes_;   // every volume taking part, in no particular order
    std::vector<Contact> contacts_;  // overlaps of the last step, by (serialA, serialB)
    std::vector<Contact> previous_;  // those of the step before
    std::vector<Contact> ended_;     // in previous_ but not in contacts_
    std::uint64_t nextRegistration_ = 1;
    bool delivering_ = false;
};

}  // namespace engine
