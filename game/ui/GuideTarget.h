#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "game/core/Enums.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

// The rule a guide line follows to end on something the player must reach. A place (a pen, a zone,
// the door, the cash box, the cave) is its own goal. An animal is the goal while it roams free; once
// it is carried, penned or gone, the line goes to the nearest free animal of its kind. A spawn point
// stands for the animals that come out of it: the line goes to the free animal of the wanted kind
// nearest to it. Where no such animal is about, there is no goal and the line waits for one.
class GuideTarget {
public:
    static bool IsSpawnPoint(const engine::SceneObject& o);  // one of the fields' spawn points
    static bool IsAnimal(const engine::SceneObject& o);      // a catchable animal, free or not
    static bool IsLive(const engine::SceneObject& o);        // an animal switched on and free to be caught
    static bool IsKind(const engine::SceneObject& o, Enums kind);  // an animal of `kind` (random: any)
    // The free animal of `kind` (random: any) nearest `near`, or null.
    static engine::SceneObject* NearestLive(const engine::Scene& scene, Enums kind, const glm::vec3& near);
    // The goal for the anchor `anchor` under the rule above. `kind` is the wanted kind, taken over from
    // an anchor that is an animal; `current` is the goal so far, kept while it still fits so the line
    // does not jump between two animals; `lastAt` is where the goal stood, for an anchor that is gone.
    static engine::ObjectRef Resolve(const engine::Scene& scene, const engine::ObjectRef& anchor, Enums& kind,
                                     const engine::ObjectRef& current, const glm::vec3& lastAt);
};

}  // namespace game
