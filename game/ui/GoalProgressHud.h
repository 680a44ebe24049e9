#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

namespace game {

// The HUD's pill of the level's goal: a bar of the zones bought of the level's total, the count on it,
// and what the next zone costs. A level found won when it loads shows NEXT in place of the price, which
// moves on without a second reward. The level's goal feeds it; a level without one leaves it hidden.
class GoalProgressHud : public engine::Component {
public:
    static GoalProgressHud* Instance;  // the live pill; set when created, cleared when destroyed

    engine::ObjectRef panel;             // the pill, hidden while no level goal feeds it
    engine::Ref<engine::Slider> bar;     // zones bought, maximum = the level's total
    engine::Ref<engine::Label> count;    // "5/13"
    engine::Ref<engine::Label> next;     // "Next 350", or "Done" with nothing left
    engine::ObjectRef moveOn;            // NEXT, shown on a level found won at load

    void describe(engine::FieldVisitor& v) override;

    // Shows the goal: `bought` of `total`, `nextPrice` the cheapest zone for sale (< 0 for none), NEXT
    // when the level was already won as it loaded.
    void Show(int bought, int total, int nextPrice, bool wonAtLoad);
    void Hide();     // no goal in this level
    void MoveOn();   // NEXT: on to the next level, counted as finished but not paid again

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    int shownBought_ = -1, shownTotal_ = -1, shownPrice_ = -2;
};

}  // namespace game
