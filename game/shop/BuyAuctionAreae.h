#pragma once

#include <string>

#include "engine/anim/StateMachine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/shop/BuyZonePayment.h"

namespace engine {
class Volume;
}

namespace game {

// The buy zone of the auction area. Paid like every buy zone; the purchase shows the auction place,
// opens its curtain and lets one special animal loose at a random spawn point of the level (the first
// time only: a restored area opens again without a second animal).
class BuyAuctionAreae : public engine::Component {
public:
    int MoneyForBuy = 25;                             // remaining price
    engine::Ref<engine::Label> moneyTxt;              // shows the remaining price
    engine::Ref<engine::Slider> slider;               // paid so far, maximum = full price
    engine::Ref<engine::Slider> waitBeforeBuySlider;  // the one-second hold, 0 to 100
    engine::RoutineHandle BuySeats;                   // the drain routine, once started
    engine::RoutineHandle StartBuy;                   // the hold routine, once started
    int moneyDecreaseAmount = 1;                      // the current drain step
    int value = 0;                                    // full price, taken when the zone starts
    engine::TemplateRef animalBukelemon;              // the animal let loose when the area is bought
    engine::ObjectRef placeUi;                        // the auction place's interface and fittings
    engine::Ref<engine::StateMachine> perdeAnim;      // the curtain; "acil" opens it
    std::string saveName;                             // the zone's settings-store key

    void describe(engine::FieldVisitor& v) override;

    void CheckIfAlreadyBuy();              // a bought area shows itself again and the zone hides
    engine::Routine CheckIfUserStillOn();  // the one-second hold, then the drain
    engine::Routine BuySeat();             // the drain, then the purchase
    engine::Routine ResetSlider();         // empties the hold slider in 0.2 s

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    void OpenCurtain();                     // "acil" on the curtain
    engine::SceneObject* LetAnimalLoose();  // the special animal at a random spawn point, or null

    BuyZonePayment payment_{*this, {MoneyForBuy, moneyTxt, slider, waitBeforeBuySlider, BuySeats, StartBuy,
                                    moneyDecreaseAmount, value}};
};

}  // namespace game
