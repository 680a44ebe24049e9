/*
 * Hands a prize picture's four fields to a visitor by name.
 */
#include "game/ui/PrizeSprites.h"

namespace game {

void PrizeSprites::describe(engine::FieldVisitor& v) {
    v.field("order", order);
    v.field("maskedVersion", maskedVersion);
    v.field("original", original);
    v.field("claimEvent", claimEvent);
}

}  // namespace game
