/*
 * Turns an object's pose and lens fields into matrices, pixel positions and rays, and keeps a
 * per-scene list from which the viewing camera is chosen. Points go to the screen through
 * viewProjection, while the way back builds a ray straight from the field of view. Both directions
 * derive the aspect ratio and use fieldOfView alike, so a change to one needs the same change in
 * the other.
 */
#include "engine/camera/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Display.h"
#include "engine/scene/Scene.h"

namespace engine {

void Camera::describe(FieldVisitor& v) {
    v.field("fieldOfView", fieldOfView);
    v.field("nearClip", nearClip);
    v.field("farClip", farClip);
    v.field("clearColor", clearColor);
    v.field("isMain", isMain);
    v.field("depth", depth);
}

namespace {
// The running cameras of a scene, in the order they were switched on.
struct RunningCameras : SceneSystem {
    explicit RunningCameras(Scene&) {}
    std::vector<Camera*> list;
};
}  // namespace

void Camera::onEnable() { scene().system<RunningCameras>().list.push_back(this); }

void Camera::onDisable() { std::erase(scene().system<RunningCameras>().list, this); }

// The first camera marked main wins at once, so with two marked the one switched on earlier is
// used; an unmarked one is only remembered as a fallback.
Camera* Camera::main(Scene& scene) {
    const RunningCameras* running = scene.findSystem<RunningCameras>();
    if (!running) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : running->list) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projection(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

glm::mat4 Camera::viewProjection(float aspect) const { return projection(aspect) * view(); }

glm::vec3 Camera::worldToScreen(const glm::vec3& world, const glm::vec2& viewport) const {
    const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
    const glm::vec4 clip = viewProjection(aspect) * glm::vec4(world, 1.0f);
    // w of a left-handed perspective is the distance along the view axis.
    const float w = clip.w;
    // A point level with the camera has no projection; the viewport's centre with distance 0
    // avoids dividing by almost nothing.
    if (std::abs(w) < 1e-7f) return {viewport * 0.5f, 0.0f};
    const glm::vec2 ndc = glm::vec2(clip) / w;
    // Maps -1..1 to pixels: on an 800 wide viewport, ndc.x 0.5 gives 600. Behind the camera w is
    // negative and the division mirrors x and y, so callers must check z first.
    return {(ndc.x * 0.5f + 0.5f) * viewport.x, (ndc.y * 0.5f + 0.5f) * viewport.y, w};
}

glm::vec3 Camera::screenToWorld(const glm::vec3& screen, const glm::vec2& viewport) const {
    const Ray ray = screenPointToRay(glm::vec2(screen), viewport);
    // The ray's direction has length 1; `screen.z` is the distance along the view axis.
    const float along = glm::dot(ray.direction, transform().forward());
    // Off-centre rays must travel further to reach the same depth: with along 0.5, a depth of 10
    // needs 20 units.
    return ray.origin + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::screenPointToRay(const glm::vec2& pixel, const glm::vec2& viewport) const {
    const float aspect = viewport.y > 0.0f ? viewport.x / viewport.y : 1.0f;
    const glm::vec2 ndc = pixel / viewport * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // At depth 1 the view's half height is tanHalf. With a 90 degree field on 800 by 600, the
    // middle of the right edge gives about (1.33, 0, 1).
    const glm::vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
    Ray r;
    r.origin = transform().position();
    r.direction = glm::normalize(transform().rotation() * local);
    return r;
}

glm::vec3 Camera::worldToScreen(const glm::vec3& world) const {
    return worldToScreen(world, scene().system<Display>().size());
}

glm::vec3 Camera::screenToWorld(const glm::vec3& screen) const {
    return screenToWorld(screen, scene().system<Display>().size());
}

Ray Camera::screenPointToRay(const glm::vec2& pixel) const {
    return screenPointToRay(pixel, scene().system<Display>().size());
}

}  // namespace engine
