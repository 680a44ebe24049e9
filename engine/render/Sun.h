#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Scene;

// The level's sunlight: a directional light along its object's +z, a sky-and-ground ambient, and
// the soft shadow it casts over the part of the level the camera sees.
class Sun : public Component {
public:
    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};        // sunlight
    float intensity = 0.62f;                          // sunlight strength on a face turned to it
    glm::vec4 skyColor{0.78f, 0.86f, 1.0f, 1.0f};     // ambient on faces turned up
    glm::vec4 groundColor{0.55f, 0.52f, 0.42f, 1.0f}; // ambient on faces turned down
    float ambientIntensity = 0.5f;                    // ambient strength
    float shadowStrength = 0.6f;                      // how much sunlight a shadow takes away, 0..1
    float shadowDistance = 70.0f;                     // metres from the camera that get shadows

    // Fields: color, intensity, skyColor, groundColor, ambientIntensity, shadowStrength, shadowDistance.
    void describe(FieldVisitor& v) override;
    // The way the light travels, in world space (unit length).
    glm::vec3 direction() const;
    // The first running sun of the scene, or null.
    static Sun* main(Scene& scene);
};

}  // namespace engine
