#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/TemplateRef.h"

namespace engine {

class SceneObject;
class Transform;

// Builds scene objects from templates and from live objects; the asset loader provides it.
class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;
    // A new copy of the template at a world position and rotation, under `parent` if given.
    virtual SceneObject* instantiate(const TemplateRef& tpl, const glm::vec3& position, const glm::quat& rotation,
                                     Transform* parent) = 0;
    // A new copy of a live object and its children with their current fields, beside it or under `parent`.
    virtual SceneObject* clone(const SceneObject& original, Transform* parent) = 0;
};

}  // namespace engine
