/*
 * Shows a visitor color and raycastTarget; the tint stays out.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::describe(FieldVisitor& v) {
    v.field("color", color);
    v.field("raycastTarget", raycastTarget);
}

}  // namespace engine
