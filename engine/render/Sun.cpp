/*
 * Lists the sun's settings for a field visitor, takes the light's direction from the object's
 * transform and finds the scene's sun.
 */
#include "engine/render/Sun.h"

#include "engine/scene/Scene.h"

namespace engine {

void Sun::describe(FieldVisitor& v) {
    v.field("color", color);
    v.field("intensity", intensity);
    v.field("skyColor", skyColor);
    v.field("groundColor", groundColor);
    v.field("ambientIntensity", ambientIntensity);
    v.field("shadowStrength", shadowStrength);
    v.field("shadowDistance", shadowDistance);
}

glm::vec3 Sun::direction() const { return glm::normalize(transform().forward()); }

// Switched-off suns are passed over, so a later one can take their place.
Sun* Sun::main(Scene& scene) {
    for (Sun* s : scene.findComponents<Sun>()) {
        if (s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

}  // namespace engine
