/*
 * Exposes the caption's words as the field "text".
 */
#include "game/ui/ViewCaption.h"

namespace game {

void ViewCaption::describe(engine::FieldVisitor& v) { v.field("text", text); }

}  // namespace game
