/*
 * Keeps two process-wide tables, one for objects and one for components, that turn a handle into a
 * pointer. Allocating fills a slot and hands out its index and generation; releasing empties the
 * slot, moves the generation on and puts it on a free list. A lookup with an old pair therefore
 * gives null even when the slot has a new tenant.
 */
#include "engine/scene/Handle.h"

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine::detail {

namespace {

template <class T>
struct SlotTable {
    struct Slot {
        T* target = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;  // index + 1 of the next free slot
    };
    std::vector<Slot> slots;
    std::uint32_t freeHead = 0;

    std::uint32_t allocate(T* target, std::uint32_t& generation) {
        std::uint32_t index;
        // The slot released last is reused first. freeHead is already index + 1, hence the - 1 on
        // access.
        if (freeHead != 0) {
            index = freeHead;
            freeHead = slots[index - 1].nextFree;
        } else {
            slots.push_back({});
            index = static_cast<std::uint32_t>(slots.size());
        }
        Slot& s = slots[index - 1];
        s.target = target;
        s.nextFree = 0;
        generation = s.generation;
        return index;
    }
    void release(std::uint32_t index) {
        if (index == 0 || index > slots.size()) return;
        Slot& s = slots[index - 1];
        s.target = nullptr;
        // Slot 3 at generation 1 moves to 2 on release: at(3, 1) then gives null, and the next
        // tenant gets (3, 2). When the counter wraps, 0 is skipped.
        if (++s.generation == 0) s.generation = 1;
        s.nextFree = freeHead;
        freeHead = index;
    }
    T* at(std::uint32_t index, std::uint32_t generation) const {
        if (index == 0 || index > slots.size()) return nullptr;
        const Slot& s = slots[index - 1];
        return s.generation == generation ? s.target : nullptr;
    }
};

SlotTable<SceneObject>& objects() {
    // Built on first use, so it is ready even for callers that run during static initialisation.
    static SlotTable<SceneObject> table;
    return table;
}
SlotTable<Component>& components() {
    static SlotTable<Component> table;
    return table;
}

}  // namespace

std::uint32_t allocateObjectSlot(SceneObject* object, std::uint32_t& generation) {
    return objects().allocate(object, generation);
}
void releaseObjectSlot(std::uint32_t index) { objects().release(index); }
SceneObject* objectAt(std::uint32_t index, std::uint32_t generation) { return objects().at(index, generation); }
std::uint32_t allocateComponentSlot(Component* component, std::uint32_t& generation) {
    return components().allocate(component, generation);
}
void releaseComponentSlot(std::uint32_t index) { components().release(index); }
Component* componentAt(std::uint32_t index, std::uint32_t generation) {
    return components().at(index, generation);
}

}  // namespace engine::detail

namespace engine {

ObjectRef::ObjectRef(const SceneObject* object) {
    if (object) *this = object->ref();
}

ComponentRefBase::ComponentRefBase(const Component* component) {
    if (component) *this = component->refBase();
}

}  // namespace engine
