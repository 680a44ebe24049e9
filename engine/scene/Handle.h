#pragma once

#include <cstdint>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;

namespace detail {
// Process-wide slot tables: a handle is (slot index + 1, generation); zero means none.
// A slot's generation moves on when its object or component is destroyed, so old handles read empty.
std::uint32_t allocateObjectSlot(SceneObject* object, std::uint32_t& generation);
void releaseObjectSlot(std::uint32_t index);
SceneObject* objectAt(std::uint32_t index, std::uint32_t generation);
std::uint32_t allocateComponentSlot(Component* component, std::uint32_t& generation);
void releaseComponentSlot(std::uint32_t index);
Component* componentAt(std::uint32_t index, std::uint32_t generation);
}  // namespace detail

// A reference to a scene object that reads empty once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const SceneObject* object);  // NOLINT: a plain object converts to its handle
    ObjectRef(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

    SceneObject* get() const { return index_ ? detail::objectAt(index_, generation_) : nullptr; }  // or null
    SceneObject* operator->() const { return get(); }
    SceneObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }  // target still alive
    bool isNull() const { return index_ == 0; }                  // never pointed anywhere
    bool operator==(const ObjectRef& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    std::uint32_t index() const { return index_; }
    std::uint32_t generation() const { return generation_; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// The untyped part of a component reference.
class ComponentRefBase {
public:
    ComponentRefBase() = default;
    explicit ComponentRefBase(const Component* component);
    ComponentRefBase(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    Component* getBase() const { return index_ ? detail::componentAt(index_, generation_) : nullptr; }
    void reset() { index_ = generation_ = 0; }  // points nowhere
    void assign(const Component* component) { *this = ComponentRefBase(component); }  // points at `component`
    bool operator==(const ComponentRefBase& o) const { return index_ == o.index_ && generation_ == o.generation_; }

protected:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A reference to a component of type T that reads empty once the component is destroyed.
template <class T>
class Ref : public ComponentRefBase {
public:
    Ref() = default;
    Ref(const T* component) : ComponentRefBase(component) {}  // NOLINT: a component converts to its handle
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : ComponentRefBase(other) {}  // NOLINT: derived to base

    T* get() const { return static_cast<T*>(getBase()); }  // or null
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return getBase() != nullptr; }  // target still alive
};

}  // namespace engine
