#pragma once

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"

namespace game {

// The lock of the cave door, on a volume in front of it. A player who walks in with the sheriff's star
// gives it up: the star rises from his head and flies into the socket on the door, the socket turns
// over, the door sinks into the ground and the way into the cave opens. BackToFirst shuts it again.
class SherifStarChecker : public engine::Component {
public:
    engine::ObjectRef acilacakCollider;          // holds the box volume of the way in: on while the door is down
    engine::ObjectRef inecekKapi;                // the door that sinks and rises
    engine::ObjectRef donecekYildiz;             // the star socket on the door; delivered stars become its children
    engine::TemplateRef star;                    // the star that flies from the player to the socket
    engine::TemplateRef vfxAfterStarPlacement;   // effect cloned where the star lands
    engine::ObjectRef vfxMagaraGirsi;            // the cave-entrance effect, shown while the door is open

    void describe(engine::FieldVisitor& v) override;

    engine::Routine InstantiateStarAndPutIntoTheCave(engine::ObjectRef player);  // the star's flight, then the rest
    engine::Routine RotateStar();   // the socket turns over, then the door goes down
    engine::Routine GoDownDoor();   // the door sinks 7 units, then the way in opens
    engine::Routine BackToFirst();  // the door rises 7 units, the way in closes, the socket turns back

protected:
    void onTriggerEnter(engine::Volume& other) override;

private:
    engine::Routine MoveDoor(float dy);       // the door's world position dy up over 2 s
    void SetWayInOpen(bool open);             // the way in's box volume on or off
    void ShowEntrance(bool shown);            // the cave-entrance effect
};

}  // namespace game
