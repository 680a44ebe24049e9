#pragma once

#include <glm/glm.hpp>

#include "engine/nav/NavBox.h"
#include "engine/scene/Component.h"

namespace engine {

// Marks walkable ground: the top of a box in the object's local space, moving with the object.
// The surface follows it on its own: switching it on or off, or moving it, rebuilds the ground there.
class WalkableSurface : public Component {
public:
    glm::vec3 size{10.0f, 0.0f, 10.0f};  // box size in local space; a zero height is a flat area
    glm::vec3 center{0.0f};              // box centre in local space

    void describe(FieldVisitor& fields) override;
    // The box where it stands now, in world space.
    NavBox worldBox() const;

protected:
    void onCreate() override;
};

}  // namespace engine
