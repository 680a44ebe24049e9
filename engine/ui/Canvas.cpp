/*
 * Converts between canvas units, screen pixels and world metres. For a screen canvas everything
 * rests on scaleFactor(), and the origin is pixel (0, 0); for a world canvas it rests on
 * canvasToWorld() and a camera. The overloads without a camera look up the main one and pass it
 * on. Being enabled registers the canvas with the interface system, being disabled removes it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::describe(FieldVisitor& v) {
    v.field("mode", mode);
    v.field("referenceResolution", referenceResolution);
    v.field("matchWidthOrHeight", matchWidthOrHeight);
    v.field("minimumSize", minimumSize);
    v.field("sortOrder", sortOrder);
    v.field("unitsPerMetre", unitsPerMetre);
    v.field("faceCamera", faceCamera);
    v.field("depthTest", depthTest);
}

void Canvas::onEnable() { scene().system<UiSystem>().addCanvas(*this); }

void Canvas::onDisable() {
    if (UiSystem* ui = scene().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

float Canvas::scaleFactor() const {
    if (mode != CanvasMode::Screen) return 1.0f;
    const glm::vec2 display = scene().system<Display>().size();
    // A zero size would send the logarithms below to infinity; returning 1 also keeps the
    // divisions by this factor in rootRect() and pixelToCanvas() finite.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || display.x <= 0.0f || display.y <= 0.0f) {
        return 1.0f;
    }
    // Blended in log space, so that halfway between a 2× and a 0.5× fit is 1×, not 1.25×.
    const float byWidth = std::log2(display.x / referenceResolution.x);
    const float byHeight = std::log2(display.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float scale = std::exp2(byWidth + (byHeight - byWidth) * match);
    // A smaller scale means more units: 800 pixels with a minimum of 1000 units caps the scale at
    // 0.8, and 800 / 0.8 is 1000.
    if (minimumSize.x > 0.0f) scale = std::min(scale, display.x / minimumSize.x);
    if (minimumSize.y > 0.0f) scale = std::min(scale, display.y / minimumSize.y);
    return scale;
}

CanvasRect Canvas::rootRect() const {
    if (mode == CanvasMode::Screen) {
        return {glm::vec2(0.0f), scene().system<Display>().size() / scaleFactor()};
    }
    if (const RectLayout* own = object().getComponent<RectLayout>()) {
        // Puts the pivot at the origin: size (200, 100) with pivot (0.5, 0.5) runs from (-100,
        // -50) to (100, 50).
        return {-own->pivot * own->sizeDelta, (glm::vec2(1.0f) - own->pivot) * own->sizeDelta};
    }
    return {};
}

glm::mat4 Canvas::canvasToWorld() const { return canvasToWorld(Camera::main(scene())); }

glm::mat4 Canvas::canvasToWorld(const Camera* camera) const {
    const Transform& t = transform();
    glm::quat rotation = t.rotation();
    // Copying the camera's rotation keeps the plane parallel to the view instead of aiming it at
    // the camera's position.
    if (faceCamera && camera) rotation = camera->transform().rotation();
    const float perUnit = unitsPerMetre > 0.0f ? 1.0f / unitsPerMetre : 1.0f;
    glm::mat4 m = glm::mat4_cast(rotation);
    const glm::vec3 s = t.lossyScale() * perUnit;
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t.position(), 1.0f);
    return m;
}

glm::vec2 Canvas::canvasToPixel(const glm::vec2& point) const {
    return canvasToPixel(point, mode == CanvasMode::Screen ? nullptr : Camera::main(scene()));
}

glm::vec2 Canvas::canvasToPixel(const glm::vec2& point, const Camera* camera) const {
    if (mode == CanvasMode::Screen) return point * scaleFactor();
    if (!camera) return glm::vec2(0.0f);
    const glm::vec3 world(canvasToWorld(camera) * glm::vec4(point, 0.0f, 1.0f));
    return glm::vec2(camera->worldToScreen(world));
}

bool Canvas::pixelToCanvas(const glm::vec2& pixel, glm::vec2& point) const {
    return pixelToCanvas(pixel, point, mode == CanvasMode::Screen ? nullptr : Camera::main(scene()));
}

bool Canvas::pixelToCanvas(const glm::vec2& pixel, glm::vec2& point, const Camera* camera) const {
    if (mode == CanvasMode::Screen) {
        point = pixel / scaleFactor();
        return true;
    }
    if (!camera) return false;
    const Ray ray = camera->screenPointToRay(pixel);
    const glm::mat4 m = canvasToWorld(camera);
    const glm::vec3 origin(m[3]);
    const glm::vec3 ex(m[0]);
    const glm::vec3 ey(m[1]);
    const glm::vec3 normal = glm::cross(ex, ey);
    const float facing = glm::dot(ray.direction, normal);
    // The ray runs along the plane. A canvas scaled to zero also stops here, since its normal is
    // zero, so the divisions below never meet a zero axis.
    if (std::abs(facing) < 1e-9f) return false;
    const float along = glm::dot(origin - ray.origin, normal) / facing;
    if (along < 0.0f) return false;
    const glm::vec3 d = ray.origin + ray.direction * along - origin;
    // The axes are as long as one unit in metres, hence the squared length: 0.5 m along an axis of
    // 0.01 gives 0.005 / 0.0001 = 50 units.
    point = {glm::dot(d, ex) / glm::dot(ex, ex), glm::dot(d, ey) / glm::dot(ey, ey)};
    return true;
}

glm::mat3 Canvas::elementToUnits(const SceneObject& element) const {
    return RectLayout::placementOf(element).toCanvas;
}

glm::mat3 Canvas::unitsToPixels() const {
    const float s = scaleFactor();
    glm::mat3 m(1.0f);
    // The last diagonal entry stays 1, so homogeneous points keep their weight; for a world canvas
    // the result is the identity.
    m[0][0] = s;
    m[1][1] = s;
    return m;
}

}  // namespace engine
