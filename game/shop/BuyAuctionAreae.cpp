/*
 * Runs the auction area's purchase as a chain of routines: entering starts the hold, the hold
 * starts the drain, and a completed drain saves the purchase, shows the place and hides the zone.
 * Timing and money are handled by payment_, which works by reference on this component's own
 * fields, so the routine handles stored here are the ones it stops when something leaves. The
 * saved key lets a later enable or start bring the area back without payment.
 */
#include "game/shop/BuyAuctionAreae.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/physics/Volume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr std::string_view kCurtainOpenTrigger = "acil";
constexpr int kSpawnChoices = 20;  // the animal comes out at one of the first 20 spawn points
}  // namespace

void BuyAuctionAreae::describe(engine::FieldVisitor& v) {
    v.field("MoneyForBuy", MoneyForBuy);
    v.field("moneyTxt", moneyTxt);
    v.field("slider", slider);
    v.field("waitBeforeBuySlider", waitBeforeBuySlider);
    v.field("moneyDecreaseAmount", moneyDecreaseAmount);
    v.field("animalBukelemon", animalBukelemon);
    v.field("placeUi", placeUi);
    v.field("perdeAnim", perdeAnim);
    v.field("saveName", saveName);
}

// Before any zone of the level looks at its flag (every onCreate of a load runs before its onEnables).
void BuyAuctionAreae::onCreate() { UIManager::ClearIfEnteredAnew(scene(), SaveKeys::buyZone(saveName)); }

void BuyAuctionAreae::onEnable() { CheckIfAlreadyBuy(); }

void BuyAuctionAreae::onStart() {
    // Has to run before a drain lowers MoneyForBuy, because it copies the full price into `value`;
    // with a price of 25, paying 5 then puts the slider at 5 of 25.
    payment_.SetUp();
    CheckIfAlreadyBuy();
}

void BuyAuctionAreae::onTriggerEnter(engine::Volume& other) {
    if (payment_.MayStart(other)) StartBuy = startRoutine(CheckIfUserStillOn());
}

void BuyAuctionAreae::onTriggerExit(engine::Volume&) {
    // Leave() returns false once the price is paid, so walking off at that point does not
    // interrupt the rest of BuySeat.
    if (payment_.Leave()) startRoutine(ResetSlider());
}

void BuyAuctionAreae::CheckIfAlreadyBuy() {
    if (!SavedProgress::has(SaveKeys::buyZone(saveName))) return;
    if (engine::SceneObject* place = placeUi.get()) place->setActive(true);
    OpenCurtain();
    object().setActive(false);
}

engine::Routine BuyAuctionAreae::CheckIfUserStillOn() {
    co_await payment_.Hold();
    // The drain gets its own handle, so leaving the zone can stop it after the hold has ended.
    BuySeats = startRoutine(BuySeat());
}

engine::Routine BuyAuctionAreae::BuySeat() {
    co_await payment_.Drain();
    // The drain also ends when the balance runs out. MoneyForBuy keeps what was already paid off:
    // a price of 25 met with a balance of 10 leaves 15 for the next visit.
    if (!payment_.Paid()) {
        startRoutine(ResetSlider());
        co_return;
    }
    SavedProgress::mark(SaveKeys::buyZone(saveName));
    if (engine::SceneObject* place = placeUi.get()) place->setActive(true);
    engine::SceneObject* animal = LetAnimalLoose();
    OpenCurtain();
    TutorialController* tutorial = TutorialController::instance;
    if (tutorial && !SavedProgress::has(SaveKeys::GoldenAnimalTutorial)) {
        LinePositions* line = tutorial->LR_animal.get();
        // The animal's position is known only after the random spawn, so the guide line gets its
        // end here; without an animal it keeps the end it had.
        if (line && animal) line->pos1 = animal->ref();
        TutorialController::SetOn(tutorial->LR_animal, true);
        TutorialController::SetOn(tutorial->LR_door, true);
        tutorial->LR_CloseAll();
    }
    object().setActive(false);
}

engine::Routine BuyAuctionAreae::ResetSlider() { co_await payment_.EmptyHoldSlider(); }

void BuyAuctionAreae::OpenCurtain() {
    if (engine::StateMachine* curtain = perdeAnim.get()) curtain->setTrigger(kCurtainOpenTrigger);
}

// Returns null when there is no manager, no spawn point or an empty chosen reference, and the
// purchase goes on without an animal. With 8 points the draw covers indices 0 to 7; with 30 it
// covers 0 to 19.
engine::SceneObject* BuyAuctionAreae::LetAnimalLoose() {
    const GameManager* manager = GameManager::Instance;
    if (!manager) return nullptr;
    // A level with fewer spawn points than planned draws among the ones it has.
    const int count = std::min(kSpawnChoices, static_cast<int>(manager->spawnPositions.size()));
    if (count == 0) return nullptr;
    const int r = scene().random().range(0, count);
    const engine::SceneObject* point = manager->spawnPositions[static_cast<std::size_t>(r)].get();
    if (!point) return nullptr;
    return scene().instantiate(animalBukelemon, point->transform().position());
}

}  // namespace game
