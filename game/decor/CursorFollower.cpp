/*
 * Each tick converts the pointer's pixel to canvas units, adds the offset there and places the
 * picture's pivot at the matching pixel.
 */
#include "game/decor/CursorFollower.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace game {

void CursorFollower::describe(engine::FieldVisitor& v) { v.field("parentCanvas", parentCanvas); }

void CursorFollower::onTick(float) {
    engine::UiSystem& ui = scene().system<engine::UiSystem>();
    engine::RectLayout* rect = object().getComponent<engine::RectLayout>();
    const engine::Canvas* canvas = parentCanvas.get();
    glm::vec2 at(0.0f);
    // A missing piece or a failed conversion leaves the picture where it last stood.
    if (!rect || !canvas || !ui.hasPointer() || !canvas->pixelToCanvas(ui.pointerPixel(), at)) return;
    rect->placePivotAtPixel(canvas->canvasToPixel(at + kOffset));
}

}  // namespace game
