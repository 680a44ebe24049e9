#include "game/auction/AuctionGuide.h"

#include "engine/scene/SceneObject.h"
#include "game/core/IDropable.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/TutorialController.h"

namespace game {

void AuctionGuide::describe(engine::FieldVisitor& v) { v.field("animalType", animalType); }

bool AuctionGuide::Carrying() const {
    const PlayerStackController* stack = PlayerStackController::Instance;
    if (!stack) return false;
    for (const engine::ObjectRef& item : stack->itemsOnPlayer) {
        const engine::SceneObject* o = item.get();
        if (!o) continue;
        for (engine::Component* part : o->getComponents<engine::Component>())
            if (auto* d = dynamic_cast<IDropable*>(part); d && d->MyType() == animalType) return true;
    }
    return false;
}

void AuctionGuide::onTick(float) {
    // Only the changes act, so the tutorial's own steps keep the line as they set it in between.
    const bool carrying = Carrying();
    if (carrying != shown_) Show(carrying);
}

void AuctionGuide::onDisable() {
    if (shown_) Show(false);
}

void AuctionGuide::Show(bool on) {
    shown_ = on;
    TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) return;
    TutorialController::SetOn(tutorial->LR_AuctionBase, on);
    // Drawn even while the tutorial hides the others until the door: the ring lies outside the yard,
    // where the golden animals roam, so the player need not pass the door on his way there.
    if (LinePositions* line = tutorial->LR_AuctionBase.get(); line && on) line->setDrawn(true);
}

}  // namespace game
