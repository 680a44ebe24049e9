/*
 * Builds a camera-facing band of quads, one for each pair of neighbouring points. The points come
 * from points_ when it is filled, otherwise from the two ends, where a named object takes
 * precedence over a stored position. Enabling adds the line to the effects system, whose update
 * calls draw.
 */
#include "engine/fx/LineRenderer.h"

#include <utility>

#include "engine/camera/Camera.h"
#include "engine/fx/FxSystem.h"
#include "engine/render/DrawQueue.h"
#include "engine/scene/Scene.h"

namespace engine {

void LineRenderer::describe(FieldVisitor& v) {
    v.field("startObject", startObject);
    v.field("endObject", endObject);
    v.field("startPosition", startPosition);
    v.field("endPosition", endPosition);
    v.field("width", width);
    v.field("color", color);
    v.field("depthTest", depthTest);
}

void LineRenderer::onEnable() { scene().system<FxSystem>().add(*this); }

void LineRenderer::onDisable() {
    if (FxSystem* fx = scene().findSystem<FxSystem>()) fx->remove(*this);
}

// The object reference is cleared because it would otherwise override the new position. Any index
// but 0 means the second end. While a point list is set, the ends are stored but not drawn.
void LineRenderer::setPosition(int index, const glm::vec3& world) {
    if (index == 0) {
        startObject = ObjectRef();
        startPosition = world;
    } else {
        endObject = ObjectRef();
        endPosition = world;
    }
}

void LineRenderer::setPoints(std::vector<glm::vec3> world) {
    // A list of one point is stored as empty, which keeps the rule that points_ holds two or more
    // or none.
    points_ = world.size() >= 2 ? std::move(world) : std::vector<glm::vec3>();
}

std::vector<glm::vec3> LineRenderer::drawnPoints() const {
    if (!points_.empty()) return points_;
    return {startPoint(), endPoint()};
}

glm::vec3 LineRenderer::startPoint() const {
    if (!points_.empty()) return points_.front();
    const SceneObject* o = startObject.get();
    return o ? o->transform().position() : startPosition;
}

glm::vec3 LineRenderer::endPoint() const {
    if (!points_.empty()) return points_.back();
    const SceneObject* o = endObject.get();
    return o ? o->transform().position() : endPosition;
}

bool LineRenderer::hasBothEnds() const {
    if (!points_.empty()) return true;
    // An end that names no object passes, since its stored position serves; a named one must still
    // resolve.
    return (startObject.isNull() || startObject) && (endObject.isNull() || endObject);
}

void LineRenderer::draw(DrawQueue& queue, const Camera* camera) const {
    if (!hasBothEnds() || width <= 0.0f || color.w <= 0.0f) return;
    const std::vector<glm::vec3> at = drawnPoints();
    DrawBatch* batch = nullptr;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        glm::vec3 a = at[i];
        glm::vec3 b = at[i + 1];
        glm::vec3 along = b - a;
        // Coincident points have no direction to normalize, so the piece is skipped.
        if (glm::dot(along, along) < 1e-12f) continue;
        // Each inner piece reaches half a width past its bends, so the turns show no notch.
        const glm::vec3 reach = glm::normalize(along) * (width * 0.5f);
        // With three points and width 0.2, the first piece gains 0.1 at its end and the second 0.1
        // at its start; the band's outer ends stay put.
        if (i > 0) a -= reach;
        if (i + 2 < at.size()) b += reach;
        along = b - a;
        // Broadside to the eye: across the line and across the view direction.
        const glm::vec3 eye = camera ? camera->transform().position() : (a + b) * 0.5f - glm::vec3(0, 0, 1);
        glm::vec3 side = glm::cross(along, (a + b) * 0.5f - eye);
        // Looking straight down the line leaves no cross product, so world up stands in; for a
        // vertical line that fails too, and x is used.
        if (glm::dot(side, side) < 1e-12f) side = glm::cross(along, glm::vec3(0, 1, 0));
        if (glm::dot(side, side) < 1e-12f) side = glm::vec3(1, 0, 0);
        side = glm::normalize(side) * (width * 0.5f);
        // Fetched at the first piece that is really drawn, then reused for the rest.
        if (!batch) batch = &queue.batch(DrawSpace::World, 0, 0, depthTest);
        DrawQueue::addQuad(*batch, {a - side, {0, 0}, color}, {b - side, {1, 0}, color}, {b + side, {1, 1}, color},
                           {a + side, {0, 1}, color});
    }
}

}  // namespace engine
