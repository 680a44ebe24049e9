#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

// Keeps a field stocked with one kind: every 4 s (first after 0.5 s) it clones its animal at a random
// spawn point of its side of the level, while fewer than its limit are out. The pen on the same object
// lowers the count as it takes animals in.
class AnimalSpawner : public engine::Component {
public:
    engine::TemplateRef animalToCreate;  // the animal to clone
    int max_numberOfAnimal = 10;         // limit of the count (one more may be out: the test is "greater than")
    int numberOfAnimal = 0;              // animals of this spawner out in the field
    bool isRight = true;                 // right-hand spawn points, and the first-time guidance registers

    void describe(engine::FieldVisitor& v) override;

    void AnimalCreatorVoid();  // one spawn attempt

    // `animal` cloned up to 2 m (in x and z) from a random one of the first 25 spawn points of that side
    // of the level; null when there is none yet.
    static engine::SceneObject* SpawnNearRandomPoint(engine::Scene& scene, const engine::TemplateRef& animal,
                                                     bool isRight);

protected:
    void onStart() override;
};

}  // namespace game
