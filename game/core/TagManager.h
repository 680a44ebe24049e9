#pragma once

#include <string_view>

namespace game {

// Names the authored assets are made against: animation parameters of the state graphs and the tags
// of scene objects. They must match the assets letter for letter, misspellings included.
class TagManager {
public:
    TagManager() = delete;

    static constexpr std::string_view WALKING_BOOL_ANIM = "isWalking";             // bool: walking
    static constexpr std::string_view RUNNING_BOOL_ANIM = "isRunning";             // bool: running
    static constexpr std::string_view LASSOING_BOOL_ANIM = "isLassoing";           // bool: swinging the lasso
    static constexpr std::string_view ON_HORSE_BOOL_ANIM = "onHorse";              // bool: riding
    static constexpr std::string_view ON_HORSE_TRIGGER_ANIM = "onHorseTr";         // trigger: mount
    static constexpr std::string_view ATMA_CEKME_TRIGGER_ANIM = "atmacekme";       // trigger: throw and pull the lasso
    static constexpr std::string_view CAPTURED_TRIGGER_ANIM = "captured";          // trigger: animal caught
    static constexpr std::string_view RELEASED_TRIGGER_ANIM = "released";          // trigger: animal set down
    static constexpr std::string_view IS_ANIMAL_BOUGHT_BOOL_ANIM = "isAnimalBought";  // bool: customer has bought
    static constexpr std::string_view IS_QUEUE_UPDATED_BOOL_ANIM = "isQueueUpdated";  // bool: customer moves up
    // bool: auction running; the graphs spell it without the "t", so this does too
    static constexpr std::string_view IS_AUCTION_STARTED_BOOL_ANIM = "isAucionStart";
    static constexpr std::string_view PLAYER_TAG = "Player";                       // tag of the cowboy, either form
    static constexpr std::string_view ANIMAL_TAG = "animal";                       // tag of a catchable animal
};

}  // namespace game
