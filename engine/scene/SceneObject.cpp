/*
 * Keeps a scene object's own fields and hands the wider effects of a change to its Scene, which
 * holds the tag lists and hierarchy.
 */
#include "engine/scene/SceneObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {
    index_ = detail::allocateObjectSlot(this, generation_);
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // Must precede the move: the scene needs the old tag_ still in place, and reads the new tag
    // through a view of this string.
    scene_->retag(*this, tag);
    tag_ = std::move(tag);
}

SceneObject::~SceneObject() {
    if (index_) detail::releaseObjectSlot(index_);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->refreshActivation(*this);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    // Comes last, so the scene receives a component that already has its owner and sits in the
    // list.
    scene_->registerComponent(c);
    return c;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) { scene_->reparent(*this, parent, keepWorld); }

namespace detail {
std::string demangledTypeName(const char* mangled) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && out ? out.get() : mangled;
    // Error messages read better with the bare class name.
    const auto colon = name.rfind("::");
    // "engine::Scene" gives "Scene"; the 2 skips both colons.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail

}  // namespace engine
