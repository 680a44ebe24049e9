#include "game/player/HorseController.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"

namespace game {

namespace {
// The mount animations the rider's graph holds, one per jump level.
constexpr std::array<std::string_view, 3> kMountTriggers{"1", "2", "3"};
}  // namespace

void HorseController::describe(engine::FieldVisitor& v) {
    v.field("playerAnimator", playerAnimator);
    v.field("horseAnimator", horseAnimator);
}

// Both at every enabling and at the first start, so the very first mount sets the trigger twice; a
// trigger stays set until it is taken, so the rider still plays the animation once.
void HorseController::onEnable() { SitInTheSaddle(); }

void HorseController::onStart() { SitInTheSaddle(); }

void HorseController::SitInTheSaddle() {
    if (engine::StateMachine* rider = playerAnimator.get()) rider->setBool(TagManager::ON_HORSE_BOOL_ANIM, true);
    HorseJumpingAnim();
}

void HorseController::HorseJumpingAnim() {
    SavedProgress::ensureDefault(SaveKeys::jump);
    const std::string level = SavedProgress::get(SaveKeys::jump);
    // A level no upgrade writes (a store edited by hand) plays no mount rather than stopping the game
    // on a trigger the rider's graph lacks: the rider simply sits down.
    const bool known = std::find(kMountTriggers.begin(), kMountTriggers.end(), level) != kMountTriggers.end();
    if (engine::StateMachine* rider = playerAnimator.get(); rider && known) rider->setTrigger(level);
}

void HorseController::HorseRunningTrue() {
    if (engine::StateMachine* horse = horseAnimator.get()) horse->setBool(TagManager::RUNNING_BOOL_ANIM, true);
}

void HorseController::HorseRunningFalse() {
    if (engine::StateMachine* horse = horseAnimator.get()) horse->setBool(TagManager::RUNNING_BOOL_ANIM, false);
}

}  // namespace game
