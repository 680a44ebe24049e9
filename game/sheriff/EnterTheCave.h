#pragma once

#include <vector>

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "game/sheriff/SherifStarChecker.h"

namespace game {

// The way into the cave, behind the door. The player walking in is faded out and put down inside,
// the door shuts behind him and the lasso works again; once he has stepped off the spot he came in
// on, a golden animal appears in the cave.
class EnterTheCave : public engine::Component {
public:
    engine::ObjectRef caveEntry;                          // where the player is put inside the cave
    engine::Ref<SherifStarChecker> sherifStarChecker;     // the door lock whose BackToFirst shuts the door
    std::vector<engine::ObjectRef> animalsInCave;         // golden animals made since the player last left the way in
    std::vector<engine::TemplateRef> animalInTheCavePrefab;  // cave animals; only the first is made

    void describe(engine::FieldVisitor& v) override;

    engine::Routine MakeAnimalAfterTenSec();  // 3 s later, the golden animal at its place in the cave

protected:
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    engine::Routine Enter(engine::ObjectRef player);  // fade, into the cave, the door shuts
    engine::Routine RemoveHudStar();                   // the star on the HUD goes a moment later
};

}  // namespace game
