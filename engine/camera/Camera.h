#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Scene;

// A ray in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// A perspective camera looking along its object's +z, +y up. Screen positions are pixels with the
// origin at the bottom left and y up.
class Camera : public Component {
public:
    float fieldOfView = 50.0f;                   // vertical, degrees
    float nearClip = 0.3f;                       // metres
    float farClip = 400.0f;                      // metres
    glm::vec4 clearColor{0.55f, 0.78f, 0.95f, 1.0f};  // sky
    bool isMain = false;                         // the camera the game is seen through
    int depth = 0;                               // drawing order among cameras, lowest first

    void describe(FieldVisitor& v) override;

    // The running camera marked main, or else the first running camera; null if none. Cheap: the
    // running cameras keep a list of themselves, so world canvases may ask every frame.
    static Camera* main(Scene& scene);

    glm::mat4 view() const;                      // world to camera space (left-handed)
    glm::mat4 projection(float aspect) const;    // camera space to clip space, depth 0..1 mapped by GL as -1..1
    glm::mat4 viewProjection(float aspect) const;  // projection · view
    // Pixel position (x, y) of a world point on a viewport of `viewport` pixels, and its distance in
    // front of the camera (z; negative when behind).
    glm::vec3 worldToScreen(const glm::vec3& world, const glm::vec2& viewport) const;
    // The world point at pixel (x, y) and `distance` metres in front of the camera.
    glm::vec3 screenToWorld(const glm::vec3& screen, const glm::vec2& viewport) const;
    // The ray from the camera through pixel `pixel`.
    Ray screenPointToRay(const glm::vec2& pixel, const glm::vec2& viewport) const;

    // worldToScreen on the scene's display (engine::Display), e.g. to put an interface picture over a world object.
    glm::vec3 worldToScreen(const glm::vec3& world) const;
    // screenToWorld on the scene's display.
    glm::vec3 screenToWorld(const glm::vec3& screen) const;
    // screenPointToRay on the scene's display, e.g. for a tap on the level.
    Ray screenPointToRay(const glm::vec2& pixel) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
