#pragma once

#include <vector>

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/Enums.h"
#include "game/core/IAuctionPlace.h"

namespace game {

class AuctionController;

// The auction ring's trigger volume (tagged "fench", like the pens, so that bidders find it). When the
// cowboy walks in, his golden animals leave the stack one every 0.15 s, each jumping to a landing
// point inside the ring, and every one of them opens an auction of its own. The ring keeps the
// animals standing where they landed until a winner takes the newest.
class AuctionDropAnimalPlace : public engine::Component, public IAuctionPlace {
public:
    std::vector<engine::ObjectRef> dropPosition;      // landing points inside the ring
    std::vector<engine::ObjectRef> AuctionAnimalList;  // golden animals standing in the ring, oldest first
    Enums animalType = Enums::GoldenAnimal;            // the kind the ring takes
    bool oneTime = true;                               // ready for the player's next entry
    engine::Ref<AuctionController> _auctionController;  // the auction sequence on this object
    engine::ObjectRef maxForHorse;                     // the rider's stack-full sign, hidden on entry

    void describe(engine::FieldVisitor& v) override;

    // Takes the newest animal off the ring's list for a winner; empty when the ring stands empty.
    engine::ObjectRef GiveTheAnimalToTheCustomer() override;
    // The pass over the player's droppable parts: every golden one is taken in and auctioned.
    engine::Routine DropAllChildren(std::vector<engine::ComponentRefBase> dropables);

protected:
    void onCreate() override;
    void onTick(float dt) override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;
};

}  // namespace game
