#pragma once

#include <cstddef>

#include "engine/scene/Handle.h"

namespace engine {

class SceneObject;
class Component;

// What a tween belongs to: a scene object, a component, or nothing (a plain value). The tween looks
// its target up every step and dies silently once the target has been destroyed.
class TweenTarget {
public:
    TweenTarget() = default;                          // nothing: lives until it ends or is killed
    TweenTarget(std::nullptr_t) {}                    // NOLINT: nothing, spelled out
    TweenTarget(ObjectRef object);                    // NOLINT: an object, by handle (empty reads as gone)
    TweenTarget(const SceneObject& object);           // NOLINT: an object
    TweenTarget(const SceneObject* object);           // NOLINT: an object (null reads as gone)
    TweenTarget(const ComponentRefBase& component);   // NOLINT: a component, by handle (any Ref<T>)
    TweenTarget(const Component& component);          // NOLINT: a component
    TweenTarget(const Component* component);          // NOLINT: a component (null reads as gone)

    bool isNone() const { return kind_ == Kind::None; }  // belongs to nothing
    bool alive() const;              // true for nothing; otherwise the target is not destroyed
    SceneObject* object() const;     // the object, or a component's object; null if gone or none
    Component* component() const;    // the component, for a component target; else null
    bool operator==(const TweenTarget&) const = default;

private:
    enum class Kind : unsigned char { None, Object, Component };
    Kind kind_ = Kind::None;
    ObjectRef object_;
    ComponentRefBase component_;
};

}  // namespace engine
