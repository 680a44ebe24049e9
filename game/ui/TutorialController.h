#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/Enums.h"
#include "game/ui/LinePositions.h"

namespace game {

// The first-time guidance: holds the eight guide lines, the tutorial animals and two step counters,
// and offers the operations the owners of each step use to show, hide and retarget the lines. Spawners
// and animals change the animal lists only through its verbs.
class TutorialController : public engine::Component {
public:
    static TutorialController* instance;  // the live tutorial; set when created, cleared when destroyed

    engine::Ref<LinePositions> LR_sheepBase;       // to the sheep pen
    engine::Ref<LinePositions> LR_turkeyBase;      // to the turkey pen
    engine::Ref<LinePositions> LR_animal;          // to an animal to catch, or to the cave
    engine::Ref<LinePositions> LR_CashboxShow;     // to the cash box, then its money pile
    engine::Ref<LinePositions> LR_upgradeSection;  // to the upgrade area
    engine::Ref<LinePositions> LR_door;            // to the door of the yard
    engine::Ref<LinePositions> LR_AuctionBase;     // to the auction place
    engine::Ref<LinePositions> LR_SherifBase;      // to the sheriff place
    std::vector<engine::ObjectRef> sheepList;      // tutorial sheep, in spawn order; read-only
    std::vector<engine::ObjectRef> turkeyList;     // tutorial turkeys, in spawn order; read-only
    engine::ObjectRef cavePlace;                   // the cave, target of SetLRtoCave
    int currenShipCount = 0;                       // sheep steps counted
    int currenTurkeyCount = 0;                     // turkey steps counted
    engine::ObjectRef magaraIciCollider;           // the volume inside the cave

    void describe(engine::FieldVisitor& v) override;

    void AddTutorialAnimal(Enums kind, engine::ObjectRef animal);     // a sheep or turkey to aim at; others ignored
    void ForgetTutorialAnimal(Enums kind, engine::ObjectRef animal);  // caught: no longer aimed at
    void FindSheepTutorial();                   // one sheep step: aim at the next sheep, or send to the pen
    void FindTurkeyTutorial();                  // one turkey step: aim at the next turkey, or send to the pen
    void SetPosition2(engine::ObjectRef atPlayer);  // every guide line's player end to `atPlayer`
    void LR_CloseAll();                         // hides six drawings (not the upgrade area's nor the door's)
    void LR_OpenAll();                          // shows those six drawings again
    void SetLRtoCave();                         // aims the animal line at the cave and sends to the door

    static void SetOn(const engine::Ref<LinePositions>& line, bool on);  // a guide line's object switch

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    // One find step for `kind`: count it; past the threshold send the player to the pen, else aim at the next animal.
    void FindStep(Enums kind, int& counter, int threshold, std::vector<engine::ObjectRef>& list,
                  const engine::Ref<LinePositions>& penLine);
    std::vector<engine::ObjectRef>* listOf(Enums kind);       // the list for that kind, or null
    std::vector<engine::Ref<LinePositions>*> allLines();       // all eight guide lines
    std::vector<engine::Ref<LinePositions>*> closableLines();  // the six whose drawings hide and show
};

}  // namespace game
