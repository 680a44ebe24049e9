#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

namespace engine {
class Volume;
}

namespace game {

// How every buy zone takes its price: the player stands on it for one second while the small slider
// fills, then money leaves the balance one step per frame, the step growing with what is left to pay.
// The zone keeps the fields under its own names; this works on them for it, and the zone's own
// routines await the hold and the drain here and then do what the zone sells.
class BuyZonePayment {
public:
    // The zone's fields the payment reads and writes.
    struct Fields {
        int& MoneyForBuy;                               // remaining price
        engine::Ref<engine::Label>& moneyTxt;           // shows the remaining price
        engine::Ref<engine::Slider>& slider;            // paid so far, maximum = full price
        engine::Ref<engine::Slider>& waitBeforeBuySlider;  // the one-second hold, 0 to 100
        engine::RoutineHandle& BuySeats;                // the zone's drain routine
        engine::RoutineHandle& StartBuy;                // the zone's hold routine
        int& moneyDecreaseAmount;                       // the current drain step
        int& value;                                     // full price, taken at set-up
    };

    BuyZonePayment(engine::Component& zone, Fields fields);
    BuyZonePayment(const BuyZonePayment&) = delete;
    BuyZonePayment& operator=(const BuyZonePayment&) = delete;

    // The drain step for `remaining` still to pay, given the step of the frame before.
    static int DrainStep(int remaining, int previous);

    void SetUp();                                      // slider maximum, label and `value` from the price
    bool MayStart(const engine::Volume& other) const;  // the player entered, with a balance of 0 or more
    // Something left the zone: stops the hold and the drain. True when the hold slider is to be emptied.
    bool Leave();
    bool Paid() const { return paid_; }                // the whole price has been taken

    engine::Routine Hold();             // one second, filling the hold slider
    engine::Routine Drain();            // one step per frame until paid (Paid()) or the balance is empty
    engine::Routine EmptyHoldSlider();  // the hold slider back to 0 in 0.2 s

private:
    void ShowRemaining();  // the label and the payment slider follow MoneyForBuy

    engine::Component& zone_;
    Fields f_;
    bool paid_ = false;
};

}  // namespace game
