/*
 * Holds the carried list and the heights of the foot and horse markers, which nothing here ties
 * together. Push and Pop change only the list, while the raise and lower calls move a marker and,
 * in one case, the animals above, so whoever adds or removes an animal has to make both calls.
 * Capacity and level come from saved progress at creation and are read again when their upgrade
 * events arrive, which are listened to only while the component is enabled.
 */
#include "game/player/PlayerStackController.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Events.h"
#include "game/core/ICatchable.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/UIManager.h"

namespace game {

PlayerStackController* PlayerStackController::Instance = nullptr;

void PlayerStackController::describe(engine::FieldVisitor& v) {
    v.field("maxItemsOnPlayer", maxItemsOnPlayer);
    v.field("playerYIncrementValue", playerYIncrementValue);
    v.field("stackPos", stackPos);
    v.field("stackPosOnHorse", stackPosOnHorse);
    v.field("myLevel", myLevel);
    v.field("vfxStacking", vfxStacking);
    v.field("vfxCatching", vfxCatching);
    v.field("basePosition", basePosition);
}

void PlayerStackController::onCreate() {
    Instance = this;
    // Recorded before any raise moves the markers, since the two reset methods return to exactly
    // these places.
    if (stackPosOnHorse) defaultStackPosHorse = stackPosOnHorse->transform().localPosition();
    if (stackPos) defaultStackPosNormal = stackPos->transform().localPosition();
    // The scene's values count only on the very first run; after that the saved ones rule.
    maxItemsOnPlayer = SavedProgress::ensureDefault(SaveKeys::capacity, maxItemsOnPlayer);
    myLevel = SavedProgress::ensureDefault(SaveKeys::gameLevel, myLevel);
}

void PlayerStackController::onEnable() {
    Events::OnCapacityUpgraded.add(this, &PlayerStackController::UpdateCapasity);
    Events::OnLevelUpgraded.add(this, &PlayerStackController::UpdateMyLevel);
    sway_.attach(scene());
}

void PlayerStackController::onDisable() {
    Events::OnCapacityUpgraded.remove(this, &PlayerStackController::UpdateCapasity);
    Events::OnLevelUpgraded.remove(this, &PlayerStackController::UpdateMyLevel);
    // Takes any lean off first, so the animals are left at their own positions while this is
    // disabled.
    sway_.detach();
}

void PlayerStackController::onDestroy() {
    // Another stack may have taken over the pointer since; clearing it then would hide the live
    // one.
    if (Instance == this) Instance = nullptr;
}

void PlayerStackController::HorseStackDefaultPosition() {
    if (stackPosOnHorse) stackPosOnHorse->transform().setLocalPosition(defaultStackPosHorse);
}

void PlayerStackController::NormalStackDefaultPosition() {
    if (stackPos) stackPos->transform().setLocalPosition(defaultStackPosNormal);
}

void PlayerStackController::UpdateCapasity() { maxItemsOnPlayer = SavedProgress::get(SaveKeys::capacity); }

void PlayerStackController::UpdateMyLevel() {
    myLevel = SavedProgress::get(SaveKeys::gameLevel);
    if (UIManager* ui = UIManager::Instance) ui->UpdateLevelwithUI();
}

bool PlayerStackController::Push(engine::ObjectRef item) {
    // Listed twice, one animal would hold two slots and the pens would try to take it twice.
    if (Carries(item)) return false;
    itemsOnPlayer.push_back(item);
    return true;
}

bool PlayerStackController::Pop(engine::ObjectRef item) {
    // Push lets no duplicate in, so this removes one entry at most. The animals above keep their
    // heights until lowerMarkerFor brings them down.
    return std::erase(itemsOnPlayer, item) > 0;
}

bool PlayerStackController::Carries(engine::ObjectRef item) const {
    return std::find(itemsOnPlayer.begin(), itemsOnPlayer.end(), item) != itemsOnPlayer.end();
}

// Follows the riding flag, unlike the raise and lower calls, which are told the marker and so can
// move the one not in use.
engine::ObjectRef PlayerStackController::activeMarker() const { return isHorsePlayer ? stackPosOnHorse : stackPos; }

void PlayerStackController::raiseMarker(bool onHorse) { moveMarker(onHorse, playerYIncrementValue); }

void PlayerStackController::lowerMarker(bool onHorse) { moveMarker(onHorse, -playerYIncrementValue); }

// Each item takes its own height, so kinds of every size sit on each other without a gap.
void PlayerStackController::raiseMarkerFor(bool onHorse, const engine::SceneObject& item) {
    moveMarker(onHorse, heightOf(item));
}

// Reads the item's world height, so call it while the item still stands in its place; before or
// after Pop makes no difference. With heights 1, 0.5 and 2 standing at 0, 1 and 1.5, taking the
// middle one lowers the marker from 3.5 to 3 and the top animal from 1.5 to 1.
void PlayerStackController::lowerMarkerFor(bool onHorse, const engine::SceneObject& item) {
    const float height = heightOf(item);
    moveMarker(onHorse, -height);
    // Above by height, not by place in the list: the hand-over from the horse stacks them in reverse.
    const float from = item.transform().position().y;
    for (const engine::ObjectRef& carried : itemsOnPlayer)
        if (engine::SceneObject* o = carried.get(); o && o != &item && o->transform().position().y > from)
            o->transform().translate(glm::vec3(0.0f, -height, 0.0f));
}

float PlayerStackController::heightOf(const engine::SceneObject& item) const {
    const ICatchable* catchable = item.getComponent<ICatchable>();
    return catchable ? catchable->StackHeight() : playerYIncrementValue;
}

void PlayerStackController::moveMarker(bool onHorse, float dy) {
    if (engine::SceneObject* marker = (onHorse ? stackPosOnHorse : stackPos).get())
        marker->transform().translate(glm::vec3(0.0f, dy, 0.0f));
}

bool PlayerStackController::isFull() const {
    // Compared as int, so a capacity of zero or below counts as full instead of wrapping to a huge
    // unsigned number.
    return static_cast<int>(itemsOnPlayer.size()) >= maxItemsOnPlayer;
}

}  // namespace game
