#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Handle.h"

namespace engine {

class SceneObject;

// Writes a live object and its children, with every component's current fields, as a scene-file
// object that the ordinary loader can build again: the first half of a clone.
// References into the subtree are written as {"clone": n} (n-th object in tree order, plus
// "component": i for its i-th component), so the copy can point at its own parts; references out of
// it as {"outside": i} into the snapshot's lists, so the copy keeps the same targets.
class LiveObjectWriter {
public:
    // What a clone is built from.
    struct Snapshot {
        nlohmann::json object;                            // the subtree in scene-file form
        std::vector<ObjectRef> outsideObjects;            // targets of {"outside": i} object references
        std::vector<ComponentRefBase> outsideComponents;  // targets of {"outside": i} component references
    };

    // Components are written under the names `registry` knows them by.
    explicit LiveObjectWriter(const ComponentRegistry& registry) : registry_(registry) {}

    // The snapshot of `root` and everything below it that is not destroyed; throws AssetError for a
    // component whose type is not registered, since it could not be built again.
    Snapshot write(const SceneObject& root) const;

private:
    const ComponentRegistry& registry_;
};

}  // namespace engine
