/*
 * Works out afresh on each tick whether an off-screen goal needs pointing at, and where on the
 * screen to do it. The tick picks a guide line, projects its goal to pixels, and either hides the
 * picture or pushes it out from the screen's centre until it meets the margin. Goal and direction
 * are stored by the same tick, so the accessors report its result and compute nothing themselves.
 */
#include "game/ui/GuideArrow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "game/ui/LinePositions.h"

namespace game {

void GuideArrow::describe(engine::FieldVisitor& v) {
    v.field("image", image);
    v.field("margin", margin);
}

void GuideArrow::onCreate() {
    if (!image) image = object().getComponent<engine::Image>();
}

bool GuideArrow::shown() const {
    const engine::Image* i = image.get();
    return i && i->enabled() && i->object().activeInHierarchy();
}

// Clears the goal together with the picture, so goal() is null whenever this has run; direction_
// keeps its last value.
void GuideArrow::hide() {
    goal_ = engine::ObjectRef();
    if (engine::Image* i = image.get()) i->setEnabled(false);
}

LinePositions* GuideArrow::followed() const {
    LinePositions* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (LinePositions* line : LinePositions::all()) {
        // The list of lines is static, so a line from another scene has to be passed over as well
        // as one that is destroyed, inactive or not drawn.
        if (line->destroyed() || &line->scene() != &scene() || !line->object().activeInHierarchy() || !line->drawn())
            continue;
        const engine::SceneObject* goal = line->goal().get();
        const engine::SceneObject* player = line->pos2.get();
        if (!goal || !player) continue;
        // The distance is taken in the world between the line's two ends, not on the screen, and a
        // tie keeps the line met first.
        const float d = glm::distance(goal->transform().position(), player->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = line;
        }
    }
    return best;
}

void GuideArrow::onTick(float) {
    engine::Image* picture = image.get();
    engine::RectLayout* layout = object().getComponent<engine::RectLayout>();
    const engine::Camera* camera = engine::Camera::main(scene());
    const engine::Display* display = scene().findSystem<engine::Display>();
    const LinePositions* line = followed();
    // followed() only returns a line whose goal resolves, so past this check the goal can be used
    // without another null test.
    if (!picture || !layout || !camera || !display || !line) return hide();
    const engine::SceneObject* goal = line->goal().get();
    const glm::vec2 screen = display->size();
    const glm::vec3 at = camera->worldToScreen(goal->transform().position(), screen);
    // The depth test is needed besides the bounds: a point behind the camera can still project to
    // a pixel inside the screen.
    if (at.z > 0.0f && at.x >= 0.0f && at.y >= 0.0f && at.x <= screen.x && at.y <= screen.y) return hide();

    // Behind the camera the projection comes out mirrored through the centre; turn it back round.
    const glm::vec2 centre = screen * 0.5f;
    glm::vec2 way = glm::vec2(at) - centre;
    if (at.z <= 0.0f) way = -way;
    // A goal projected onto the centre gives no direction, and normalizing a zero vector would
    // divide by zero; the arrow then points straight down.
    if (glm::dot(way, way) < 1e-6f) way = {0.0f, -1.0f};
    way = glm::normalize(way);

    const engine::Canvas* canvas = layout->canvas();
    const float inset = margin * (canvas ? canvas->scaleFactor() : 1.0f);
    // Clamped at zero, so a margin wider than half the screen puts the arrow at the centre instead
    // of on the opposite side.
    const glm::vec2 half = glm::max(centre - glm::vec2(inset), glm::vec2(0.0f));
    // The nearer of the two edges along the way decides. On a 1000 by 2000 screen with an inset of
    // 90, half is (410, 910); for the way (0.6, 0.8) the sides allow 683 and the top 1137, so
    // reach is 683 and the arrow stands near (910, 1547). A component close to zero is skipped to
    // avoid dividing by it.
    float reach = std::numeric_limits<float>::max();
    if (std::abs(way.x) > 1e-6f) reach = std::min(reach, half.x / std::abs(way.x));
    if (std::abs(way.y) > 1e-6f) reach = std::min(reach, half.y / std::abs(way.y));
    layout->placePivotAtPixel(centre + way * reach);
    // The picture points along its own up; up is a quarter turn anticlockwise from its x axis.
    object().transform().setLocalRotation(glm::angleAxis(std::atan2(-way.x, way.y), glm::vec3(0.0f, 0.0f, 1.0f)));
    direction_ = way;
    goal_ = line->goal();
    picture->setEnabled(true);
}

}  // namespace game
