#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/animals/AnimalSpawner.h"
#include "game/core/Enums.h"
#include "game/core/ISheriffCheck.h"

namespace game {

// A pen of one kind. While the cowboy stands in its volume, the carried animals of that kind leave his
// stack one every 0.15 s, each jumping to a random spot inside the fence, and join the pen's list; the
// pen's spawner is told, so that a new one goes out into the field. A tutorial pen also drives the
// first-time guidance; the sheriff's pen takes outlaws. The two animal lists are the pen's own: others
// read them, and change them only through the pen's verbs.
class DropAnimalPlaceTrigger : public engine::Component {
public:
    std::vector<engine::ObjectRef> dropPosition;                // spots inside the fence
    std::vector<engine::ObjectRef> fenchAnimalList;             // animals in the pen, not yet promised; read-only
    std::vector<engine::ObjectRef> fenchAnimalListForCustomer;  // animals promised to customers; read-only
    bool oneTime = true;                                        // no drop pass runs; one may start
    engine::ObjectRef maxForHorse;                              // the rider's stack-full sign
    float SavedTime = 0.0f;                                     // game time the last pass started
    static constexpr float DelayTime = 0.25f;                   // least time between two pass starts
    engine::Ref<AnimalSpawner> animalSpawner;                   // the spawner on this object
    bool isSherifPlace = false;                                 // this is the sheriff's pen
    engine::ObjectRef sheriffController;                        // the sheriff told about arriving outlaws
    bool isTutroialBuy = false;                                 // this pen drives tutorial steps

    void describe(engine::FieldVisitor& v) override;

    Enums AnimalType() const { return animalType; }  // the one kind this pen takes
    void TakeIn(engine::ObjectRef animal);           // lists an animal that has come into the pen
    std::vector<engine::ObjectRef> TakeOutAll();     // empties fenchAnimalList, handing over what it held
    // Promises every animal that came in since the last time to customers (once each, in the order they
    // came) and empties fenchAnimalList; returns how many it held, one customer to send for each.
    std::size_t PromiseNewAnimals();
    // The last animal promised to a customer, taken off that list; empty when none is promised.
    engine::ObjectRef GiveTheAnimalToTheCustomer();
    // The drop pass over the player's droppable parts, in hierarchy order.
    engine::Routine DropAllChildren(std::vector<engine::ComponentRefBase> dropables);
    void CheckTutoril();         // tutorial steps after a pass started
    engine::Routine Tutorial();  // tutorial guidance when a tutorial pen starts

protected:
    void onCreate() override;
    void onStart() override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    ISheriffCheck* sheriffCheck() const;  // the check on sheriffController, or null
    void FirstOutlawIn();                 // the first outlaw landed: the guidance turns to the cave
    Enums animalType = Enums::Sheep;  // the one kind this pen takes (scene data)
};

}  // namespace game
