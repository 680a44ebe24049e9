#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/FieldVisitor.h"
#include "game/ui/UIManagerButton.h"

namespace game {

// One picture of the prize series: where it stands in the series, its silhouette, the full picture
// that fills it, and what claiming it does (operations of the interface layer, run in turn).
struct PrizeSprites {
    std::int32_t order = 0;                  // position in the series; the list is sorted by it
    std::string maskedVersion;               // the silhouette shown behind the bar
    std::string original;                    // the full picture that fills the bar
    std::vector<UIManagerAction> claimEvent;  // run when the player claims this picture
    void describe(engine::FieldVisitor& v);  // its fields, for scene files
};

}  // namespace game
