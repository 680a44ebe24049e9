#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/animals/AnimalSpawner.h"
#include "game/shop/BuyZonePayment.h"
#include "game/shop/HireMeBuy.h"
#include "game/shop/ZoneEffect.h"

namespace engine {
class Volume;
}

namespace game {

// A buy zone of the level's chain: a patch of floor with a price. Standing on it pays the price off
// (BuyZonePayment); once paid it switches on what it sells (a pen, a hired hand, the horse, the sheriff
// place), opens the next zone of the chain, saves itself under `saveName`, usually raises the player
// level, and hides. At every enable a bought zone repeats the lasting part of that and hides again, so
// the bought part of a chain replays itself at load, one zone about every 0.1 s.
class BuyAnywhereTrigger : public engine::Component {
public:
    engine::ObjectRef placeActivate;                 // what the purchase switches on
    int MoneyForBuy = 25;                            // remaining price; counts down while paying
    engine::Ref<engine::Label> moneyTxt;             // shows the remaining price
    engine::Ref<engine::Slider> slider;              // paid so far, maximum = full price
    engine::Ref<engine::Slider> waitBeforeBuySlider;  // the one-second hold, 0 to 100
    engine::RoutineHandle BuySeats;                  // the drain routine, once started
    engine::RoutineHandle StartBuy;                  // the hold routine, once started
    int moneyDecreaseAmount = 1;                     // the current drain step
    int value = 0;                                   // the full price, taken when the zone starts
    engine::Ref<HireMeBuy> hiremebuy;                // the hired hand's hiring component
    bool isAIbuy = false;                            // sells a hired hand
    std::string saveName;                            // the zone's settings-store key
    ZoneEffect effect = ZoneEffect::none;            // its named effect; none falls back to the key's
    bool isHorse = false;                            // sells the horse
    std::string levelUpAnimalImage;                  // picture for the level-up screen
    bool isSheriff = false;                          // opens the sheriff place
    engine::ObjectRef birSonrakiTrigger;             // the next zone of the chain
    engine::ObjectRef birSonrakiKilit;               // the lock sign where the next zone will be
    engine::ObjectRef auctionPlacekilit;             // the auction place's lock sign
    engine::ObjectRef auctionTrigger;                // the auction place's buy zone
    bool isOpenKilit = false;                        // the purchase opens the next zone
    bool isAuctionOpener = false;                    // the purchase also unlocks the auction place
    engine::ObjectRef hapisAlan;                     // the jail area of the sheriff missions
    engine::Ref<AnimalSpawner> animaSpawner;         // the spawner the sheriff zone starts

    void describe(engine::FieldVisitor& v) override;

    ZoneEffect Effect() const;  // the effect it has: `effect`, or the one its key spells

    void CheckIfAlreadyBuy();                   // the restore check: a bought zone repeats its effects and hides
    engine::Routine CheckIfUserStillOn();       // the one-second hold, then the drain
    engine::Routine BuySeat();                  // the drain, then the purchase
    engine::Routine ResetSlider();              // empties the hold slider in 0.2 s
    engine::Routine ScaleAnimation();           // grows placeActivate's parent along z, then hides the zone
    engine::Routine SetActivateFalse();         // hides a zone found bought, opening its successor first
    void SherifAndAuctionPlaceBoughtAnimation();  // switches animaSpawner on
    void CloseTutorial(ZoneEffect zoneEffect);  // the sheep or turkey pen's guide line off
    void ActivateKilitUi();                     // opens the next zone of the chain

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    void SwitchOnAgent();    // the navigation agent on placeActivate or its nearest ancestor with one
    void GrowJail();         // hapisAlan's scale to 1 over 0.3 s
    void HorseBought();      // the horse's box volume becomes a trigger
    void HideCanvases();     // the zone's first two canvases off

    BuyZonePayment payment_{*this, {MoneyForBuy, moneyTxt, slider, waitBeforeBuySlider, BuySeats, StartBuy,
                                    moneyDecreaseAmount, value}};
};

}  // namespace game
