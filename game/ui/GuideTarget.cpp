/*
 * Decides what a guide line should end on, from object tags, the IDropable component and distance.
 * Resolve is the entry point and holds no state of its own: the caller passes in the goal so far,
 * the wanted kind and the last position, and keeps the returned goal for the next call. The small
 * predicates are shared by Resolve and NearestLive, so both agree on what counts as a free animal.
 */
#include "game/ui/GuideTarget.h"

#include <limits>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/IDropable.h"
#include "game/core/TagManager.h"

namespace game {

bool GuideTarget::IsSpawnPoint(const engine::SceneObject& o) {
    return o.compareTag("spawnPos") || o.compareTag("spawnPos2");
}

bool GuideTarget::IsAnimal(const engine::SceneObject& o) { return o.getComponent<IDropable>() != nullptr; }

bool GuideTarget::IsLive(const engine::SceneObject& o) {
    // A stacked animal loses its tag and never gets it back, so the tag alone tells a free animal
    // from one carried, penned or handed to a customer.
    return o.activeInHierarchy() && o.compareTag(TagManager::ANIMAL_TAG) && IsAnimal(o);
}

bool GuideTarget::IsKind(const engine::SceneObject& o, Enums kind) {
    IDropable* animal = o.getComponent<IDropable>();
    return animal && (kind == Enums::random || animal->MyType() == kind);
}

engine::SceneObject* GuideTarget::NearestLive(const engine::Scene& scene, Enums kind, const glm::vec3& near) {
    engine::SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::SceneObject* o : scene.findAllWithTag(TagManager::ANIMAL_TAG)) {
        if (!IsLive(*o) || !IsKind(*o, kind)) continue;
        const glm::vec3 d = o->transform().position() - near;
        // Squared distance is enough to compare, and saves the square root.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = o;
        }
    }
    return best;
}

engine::ObjectRef GuideTarget::Resolve(const engine::Scene& scene, const engine::ObjectRef& anchor, Enums& kind,
                                       const engine::ObjectRef& current, const glm::vec3& lastAt) {
    // A null anchor was never set and yields no goal; one that is set but no longer resolves goes
    // on to the search below.
    if (anchor.isNull()) return {};
    const engine::SceneObject* a = anchor.get();
    if (a && !IsSpawnPoint(*a) && !IsAnimal(*a)) return anchor;
    if (a && IsAnimal(*a)) {
        // The kind is written back before the live test, so the caller still knows what to look
        // for once this animal is carried or gone.
        kind = a->getComponent<IDropable>()->MyType();
        if (IsLive(*a)) return anchor;
    }
    if (const engine::SceneObject* c = current.get())
        if (!(current == anchor) && IsLive(*c) && IsKind(*c, kind)) return current;
    // With the anchor gone its position can't be read, so the search centres on lastAt.
    return NearestLive(scene, kind, a ? a->transform().position() : lastAt);
}

}  // namespace game
