#include "engine/tween/TweenTarget.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Only "nothing" itself reads as no target: an empty handle, or an object already destroyed (whose handle
// is empty), is a target that is gone, so a tween made on it dies at its first step instead of living on.
TweenTarget::TweenTarget(ObjectRef object) : kind_(Kind::Object), object_(object) {}

TweenTarget::TweenTarget(const SceneObject& object) : TweenTarget(object.ref()) {}

TweenTarget::TweenTarget(const SceneObject* object) : TweenTarget(object ? object->ref() : ObjectRef()) {}

TweenTarget::TweenTarget(const ComponentRefBase& component) : kind_(Kind::Component), component_(component) {}

TweenTarget::TweenTarget(const Component& component) : TweenTarget(component.refBase()) {}

TweenTarget::TweenTarget(const Component* component)
    : TweenTarget(component ? component->refBase() : ComponentRefBase()) {}

bool TweenTarget::alive() const {
    switch (kind_) {
        case Kind::None: return true;
        case Kind::Object: return object_.get() != nullptr;
        case Kind::Component: return component_.getBase() != nullptr;
    }
    return false;
}

SceneObject* TweenTarget::object() const {
    if (kind_ == Kind::Object) return object_.get();
    if (Component* c = component()) return &c->object();
    return nullptr;
}

Component* TweenTarget::component() const { return kind_ == Kind::Component ? component_.getBase() : nullptr; }

}  // namespace engine
