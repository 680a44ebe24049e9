#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/shop/BuyZonePayment.h"

namespace engine {
class Volume;
}

namespace game {

// The buy zone of the level expansion. Paid like every buy zone; the purchase hands over to
// ExpandGame, which opens the ground (and restores it at later starts from its own key).
class BuyExpandArea : public engine::Component {
public:
    int MoneyForBuy = 25;                             // remaining price
    engine::Ref<engine::Label> moneyTxt;              // shows the remaining price
    engine::Ref<engine::Slider> slider;               // paid so far, maximum = full price
    engine::Ref<engine::Slider> waitBeforeBuySlider;  // the one-second hold, 0 to 100
    engine::RoutineHandle BuySeats;                   // the drain routine, once started
    engine::RoutineHandle StartBuy;                   // the hold routine, once started
    int moneyDecreaseAmount = 1;                      // the current drain step
    int value = 0;                                    // full price, taken when the zone starts
    std::string saveName;                             // the zone's settings-store key

    void describe(engine::FieldVisitor& v) override;

    void CheckIfAlreadyBuy();              // a bought zone hides at once
    engine::Routine CheckIfUserStillOn();  // the one-second hold, then the drain
    engine::Routine BuySeat();             // the drain, then the expansion
    engine::Routine ResetSlider();         // empties the hold slider in 0.2 s

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    BuyZonePayment payment_{*this, {MoneyForBuy, moneyTxt, slider, waitBeforeBuySlider, BuySeats, StartBuy,
                                    moneyDecreaseAmount, value}};
};

}  // namespace game
