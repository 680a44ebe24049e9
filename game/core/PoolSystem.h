#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// Keeps, per tag, a queue of copies of a template made when the level is built, and hands out a free
// one on request. A copy is free while it is switched off and busy while it is on: it goes back to the
// pool by switching itself off, so nobody ever returns anything by hand.
class PoolSystem : public engine::Component {
public:
    // One pool to build: `size` copies of `template_`, asked for under `tag`.
    struct Pool {
        std::string tag;                // the key its copies are asked for under; unique among the pools
        engine::TemplateRef template_;  // the template to copy; "template" in scene files
        int size = 0;                   // copies made when the pool is built

        void describe(engine::FieldVisitor& v);  // its fields, for scene files
    };

    static PoolSystem* instance;  // the first pool created while none lives; cleared when it is destroyed

    std::vector<Pool> pools;  // the pools to build, set in the scene
    bool claimInstance = true;  // false: serves only whoever holds it, never becomes `instance`
    // The copies of each tag, the next to look at first; built when the pool is created.
    std::unordered_map<std::string, std::deque<engine::ObjectRef>> poolDictionary;

    void describe(engine::FieldVisitor& v) override;

    // A free copy of the tag's template, switched on under `parent` (the root when null) and moved to
    // the back of its queue; null for an unknown tag or when every copy is busy.
    engine::SceneObject* SpawnFromPool(const std::string& tag, engine::Transform* parent);

protected:
    void onCreate() override;
    void onDestroy() override;
};

}  // namespace game
