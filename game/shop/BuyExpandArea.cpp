#include "game/shop/BuyExpandArea.h"

#include "engine/physics/Volume.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/shop/ExpandGame.h"
#include "game/ui/UIManager.h"

namespace game {

void BuyExpandArea::describe(engine::FieldVisitor& v) {
    v.field("MoneyForBuy", MoneyForBuy);
    v.field("moneyTxt", moneyTxt);
    v.field("slider", slider);
    v.field("waitBeforeBuySlider", waitBeforeBuySlider);
    v.field("moneyDecreaseAmount", moneyDecreaseAmount);
    v.field("saveName", saveName);
}

// Before any zone of the level looks at its flag (every onCreate of a load runs before its onEnables).
void BuyExpandArea::onCreate() { UIManager::ClearIfEnteredAnew(scene(), SaveKeys::buyZone(saveName)); }

void BuyExpandArea::onEnable() { CheckIfAlreadyBuy(); }

void BuyExpandArea::onStart() {
    payment_.SetUp();
    CheckIfAlreadyBuy();
}

void BuyExpandArea::onTriggerEnter(engine::Volume& other) {
    if (payment_.MayStart(other)) StartBuy = startRoutine(CheckIfUserStillOn());
}

void BuyExpandArea::onTriggerExit(engine::Volume&) {
    if (payment_.Leave()) startRoutine(ResetSlider());
}

void BuyExpandArea::CheckIfAlreadyBuy() {
    // The opened ground itself comes back from ExpandGame's own key.
    if (SavedProgress::has(SaveKeys::buyZone(saveName))) object().setActive(false);
}

engine::Routine BuyExpandArea::CheckIfUserStillOn() {
    co_await payment_.Hold();
    BuySeats = startRoutine(BuySeat());
}

engine::Routine BuyExpandArea::BuySeat() {
    co_await payment_.Drain();
    if (!payment_.Paid()) {
        startRoutine(ResetSlider());
        co_return;
    }
    SavedProgress::mark(SaveKeys::buyZone(saveName));
    // Started on ExpandGame's own component: the scene outlives this zone, which goes at once.
    if (ExpandGame* expansion = ExpandGame::instance) expansion->startRoutine(expansion->ExpandLeftArea());
    object().setActive(false);
}

engine::Routine BuyExpandArea::ResetSlider() { co_await payment_.EmptyHoldSlider(); }

}  // namespace game
