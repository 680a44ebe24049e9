#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/CastMemo.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

// dynamic_cast<T*>(component), with the answer for each dynamic type remembered (CastMemo): after the
// first look at a type, a component that is not a T costs a table lookup instead of string comparisons.
// The table is per thread, as dynamic_cast needs none.
template <class T>
T* componentCast(Component* component) {
    if (!component) return nullptr;
    thread_local CastMemo memo;
    const std::type_info& type = typeid(*component);
    const unsigned answer = memo.find(type);
    if (answer == CastMemo::kUnknown) {
        T* cast = dynamic_cast<T*>(component);
        memo.note(type, cast != nullptr ? 1u : 0u);
        return cast;
    }
    if (answer == 0) return nullptr;
    // The object is a T. A class of components is reached by a plain downcast; an interface that a
    // component also implements (a cross cast) still needs the real one.
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);
    }
}

// An object of the scene: a name, a tag, an active switch, a transform and its components.
// Created and destroyed only through its Scene.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }       // its name (need not be unique)
    void setName(std::string name) { name_ = std::move(name); }  // renames it
    const std::string& tag() const { return tag_; }         // its tag, "Untagged" by default
    void setTag(std::string tag);                            // retags it
    bool compareTag(std::string_view tag) const { return tag_ == tag; }  // exact, case-sensitive

    bool activeSelf() const { return activeSelf_; }                  // its own switch
    bool activeInHierarchy() const { return activeInHierarchy_; }    // its switch and every ancestor's
    void setActive(bool active);                                     // flips its own switch

    Transform& transform() { return transform_; }              // where it is
    const Transform& transform() const { return transform_; }  // where it is
    Scene& scene() const { return *scene_; }                   // the scene that owns it
    ObjectRef ref() const { return ObjectRef(index_, generation_); }  // a handle that outlives it safely
    bool destroyed() const { return destroyed_; }              // marked for destruction
    bool persistent() const { return persistent_; }            // survives scene loads

    // Adds a component; outside a load it is created (and enabled, when active) at once.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // Adds a component made elsewhere (the loader); same rules as addComponent.
    Component& attach(std::unique_ptr<Component> component);
    // Components in the order they were added.
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    template <class T>
    T* getComponent() const;  // first component of type T (destroyed ones excluded), or null
    template <class T>
    std::vector<T*> getComponents() const;  // every component of type T
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;  // this object first, then depth-first
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;  // all, depth-first
    template <class T>
    T* getComponentInParent() const;  // this object first, then up the parents

    // Re-parents this object; keepWorld keeps its world position, rotation and scale.
    void setParent(SceneObject* parent, bool keepWorld = true);

private:
    friend class Scene;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    std::size_t ownedAt_ = 0;  // its place in the scene's list of the objects it owns
};

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
}

template <class T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* t = componentCast<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void SceneObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
    for (const auto& c : components_) {
        if (c->destroyed()) continue;
        if (auto* t = componentCast<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const SceneObject* child : transform_.children_) {
        child->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->transform_.parent_) {
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

namespace detail {
template <class T>
Component* pickComponent(SceneObject& object) {
    return object.getComponent<T>();
}
std::string demangledTypeName(const char* mangled);
template <class T>
std::string_view componentTypeName() {
    static const std::string name = demangledTypeName(typeid(T).name());
    return name;
}
}  // namespace detail

}  // namespace engine
