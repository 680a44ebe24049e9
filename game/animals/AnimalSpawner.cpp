#include "game/animals/AnimalSpawner.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/TutorialController.h"

namespace game {

namespace {
constexpr int kSpawnPoints = 25;   // a level is laid out with 25 points a side
constexpr float kSpread = 2.0f;    // metres around the point, in x and in z
}  // namespace

void AnimalSpawner::describe(engine::FieldVisitor& v) {
    v.field("animalToCreate", animalToCreate);
    v.field("max_numberOfAnimal", max_numberOfAnimal);
    v.field("numberOfAnimal", numberOfAnimal);
    v.field("isRight", isRight);
}

void AnimalSpawner::onStart() { callRepeating(&AnimalSpawner::AnimalCreatorVoid, 0.5f, 4.0f); }

engine::SceneObject* AnimalSpawner::SpawnNearRandomPoint(engine::Scene& scene, const engine::TemplateRef& animal,
                                                        bool isRight) {
    const GameManager* manager = GameManager::Instance;
    if (!manager) return nullptr;
    const std::vector<engine::ObjectRef>& points = isRight ? manager->spawnPositions : manager->spawnPositions2;
    // A level with fewer points than planned still spawns, on the points it has; with none (or before
    // they are collected) nothing comes.
    const int count = std::min(kSpawnPoints, static_cast<int>(points.size()));
    if (count == 0) return nullptr;
    const engine::SceneObject* point = points[static_cast<std::size_t>(scene.random().range(0, count))].get();
    if (!point) return nullptr;
    glm::vec3 at = point->transform().position();
    at.x += scene.random().range(-kSpread, kSpread);
    at.z += scene.random().range(-kSpread, kSpread);
    return scene.instantiate(animal, at);
}

void AnimalSpawner::AnimalCreatorVoid() {
    if (numberOfAnimal > max_numberOfAnimal) return;
    // An attempt that finds no spawn point waits for the next beat without counting an animal that never came.
    engine::SceneObject* clone = SpawnNearRandomPoint(scene(), animalToCreate, isRight);
    if (!clone) return;
    numberOfAnimal += 1;
    if (!isRight) return;

    const AnimalController* animal = clone->getComponent<AnimalController>();
    TutorialController* tutorial = TutorialController::instance;
    if (!animal || !tutorial) return;
    tutorial->AddTutorialAnimal(animal->meAnimalType, clone);
    if (!SavedProgress::has(SaveKeys::auctionAlan) && animal->meAnimalType == Enums::Dalton) {
        TutorialController::SetOn(tutorial->LR_animal, true);
        TutorialController::SetOn(tutorial->LR_door, true);
        if (LinePositions* line = tutorial->LR_animal.get()) line->pos1 = clone;
        tutorial->LR_CloseAll();
    }
}

}  // namespace game
