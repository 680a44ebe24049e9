#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/Enums.h"

namespace engine {
class StateMachine;
}

namespace game {

// A customer who came for an animal of one kind. It sits on the customer's root object next to the
// navigation agent and a box trigger volume that starts switched off; the walking itself is done by the
// state callbacks of the state machine on a child. This component reacts to pens (takes one promised
// animal and carries it in front of the chest) and to the queue moving up.
class CustomerController : public engine::Component {
public:
    static constexpr std::string_view FENCH_TAG = "fench";         // tag of the pens' volumes
    static constexpr std::string_view EXIT_TAG = "exit";           // tag of the one exit object
    static constexpr std::string_view GO_EXIT_TRIGGER_ANIM = "goExit";  // trigger: paid, walk to the exit

    std::vector<engine::ObjectRef> fenchDestinations;  // waypoint loop, handed over by the pen's spawner
    bool isBoughtAnimal = false;                       // it holds its animal
    engine::ObjectRef _animal_On_My_Hand;              // the animal it took
    engine::ObjectRef animalCarryPos;                  // where the carried animal sits; the payment starts here
    engine::ObjectRef exitPoint;                       // set by the cashier when the customer pays
    bool isMoneyCollectable = false;                   // it stands on the line, waiting to pay
    engine::Ref<engine::NavAgent> agent;               // the root's agent; the auction figures' walk uses it
    bool isAuctionMAN = false;                         // an auction-ring figure: not counted, ignores queue moves
    bool oneTime = true;                               // it may still take an animal
    bool isAuctionCustomer = false;                    // buys at the auction ring instead of a pen
    Enums myAnimalType = Enums::Sheep;                 // the kind it buys, set by the spawner

    void describe(engine::FieldVisitor& v) override;

    // Handler of the queue event: everyone but the leaving customer (and the auction figures) is told to
    // walk up to its new slot.
    void MoveForwardInQueue(CustomerController* customer);
    // Freezes a taken animal: its machine stops running and walking and is told it is captured, its
    // agent is switched off and its rope coil shows.
    void MakeAnimalUnmoved(engine::ObjectRef animal);
    // Carries `changePositionObject` along the rising arc onto `stopPos` as it moves, turning it to the
    // Euler angles `rotation` (degrees) by the same share; starts 0.05 s after switching off its agent.
    engine::Routine MovetoMovingObjectWithRising(engine::ObjectRef changePositionObject, engine::ObjectRef stopPos,
                                                 float duration, glm::vec3 rotation);
    // Sends `agent` to where `exitPointsd` stands; meant for the auction ring's figures.
    void GoExitPointForAuctionMan(engine::ObjectRef exitPointsd);

    engine::StateMachine* Animator() const;  // the customer's state machine, on a child
    void OpenToPens();                       // switches on the box volume, so pens are noticed from now on
    void LeaveCustomerCount();               // out of the customers-about count; only the first call counts

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;
    void onTriggerEnter(engine::Volume& other) override;

private:
    void TakeAnimal(engine::ObjectRef animal);  // holds it, freezes it and carries it to animalCarryPos
    // The animal an auction customer gets from the ring's place on the volume it entered: the newest.
    engine::ObjectRef AnimalFromAuctionPlace(engine::SceneObject& place);

    bool counted_ = false;  // raised the customers-about count and has not lowered it yet
};

}  // namespace game
