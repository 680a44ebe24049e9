#pragma once

#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// A guard animal of the cave, on its volume: a player who lingers beside it for 0.15 s is frozen and
// thrown along the rising arc back to the cave's entry point. Leaving the volume gives his movement
// back, so the throw that carries him out frees him.
class EnemyAnimalController : public engine::Component {
public:
    engine::ObjectRef caveEntryPos;                 // where a caught player is thrown to
    engine::RoutineHandle CatchingPlayerCorotine;   // the running throw

    void describe(engine::FieldVisitor& v) override;

    engine::Routine StartCatchingPlayer(engine::ObjectRef player);  // 0.15 s beside the guard, then the throw

protected:
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;
};

}  // namespace game
