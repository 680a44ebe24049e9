#include "game/core/PoolSystem.h"

#include <cstddef>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace game {

PoolSystem* PoolSystem::instance = nullptr;

void PoolSystem::Pool::describe(engine::FieldVisitor& v) {
    v.field("tag", tag);
    v.field("template", template_);
    v.field("size", size);
}

void PoolSystem::describe(engine::FieldVisitor& v) {
    v.field("pools", pools);
    v.field("claimInstance", claimInstance);
}

void PoolSystem::onCreate() {
    // A pool kept by the interface layer for its own rows must not stand in for every level's pool.
    if (claimInstance && (!instance || instance->destroyed())) instance = this;
    poolDictionary.clear();
    for (const Pool& pool : pools) {
        // A repeated tag would make copies nobody can ask for: the first pool under a tag is the one.
        if (poolDictionary.contains(pool.tag)) continue;
        std::deque<engine::ObjectRef> queue;
        for (int i = 0; i < pool.size; ++i) {
            engine::SceneObject* copy =
                scene().instantiate(pool.template_, transform().position(), transform().rotation(), &transform());
            if (!copy) break;
            copy->setActive(false);
            queue.emplace_back(copy);
        }
        poolDictionary.emplace(pool.tag, std::move(queue));
    }
}

engine::SceneObject* PoolSystem::SpawnFromPool(const std::string& tag, engine::Transform* parent) {
    const auto found = poolDictionary.find(tag);
    if (found == poolDictionary.end()) return nullptr;
    std::deque<engine::ObjectRef>& queue = found->second;
    const std::size_t count = queue.size();
    for (std::size_t looked = 0; looked < count; ++looked) {
        const engine::ObjectRef ref = queue.front();
        queue.pop_front();
        engine::SceneObject* copy = ref.get();
        // A copy destroyed along with a parent it was handed to is gone for good: it leaves the queue.
        if (!copy) continue;
        queue.push_back(ref);
        if (copy->activeInHierarchy()) continue;
        // Interface copies are placed by their rects, so the pool's own world pose means nothing to
        // them: they keep their local scale and turn under the new parent.
        copy->transform().setParent(parent, false);
        copy->setActive(true);
        return copy;
    }
    return nullptr;
}

// Handed-out copies sit under other parents, often the interface layer that outlives the level; they
// go with the pool, or every level would leave its copies behind there for good.
void PoolSystem::onDestroy() {
    if (instance == this) instance = nullptr;
    for (const auto& entry : poolDictionary) {
        for (const engine::ObjectRef& ref : entry.second) {
            if (engine::SceneObject* copy = ref.get()) scene().destroy(*copy);
        }
    }
}

}  // namespace game
