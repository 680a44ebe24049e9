#include "game/core/GameManager.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/RunSettings.h"
#include "game/core/Events.h"

namespace game {

GameManager* GameManager::Instance = nullptr;

void GameManager::describe(engine::FieldVisitor& v) {
    v.field("spawnPositions", spawnPositions);
    v.field("spawnPositions2", spawnPositions2);
    v.field("customerCount", customerCount);
}

void GameManager::onCreate() {
    engine::RunSettings::vSyncCount = 0;
    engine::RunSettings::targetFrameRate = 60;
    Singleton();
    engine::RunSettings::logEnabled = false;
}

void GameManager::Singleton() {
    if (Instance && Instance != this) {
        duplicate_ = true;
        scene().destroy(object());
        return;
    }
    Instance = this;
    scene().keepAcrossLoads(object());
}

// The lists outlive the level that filled them: a later level (or the same one loaded again) brings
// new spawn points and the old ones are gone, so every level start collects them afresh.
void GameManager::onEnable() { Events::LevelStartedEvent.add(this, &GameManager::RefillSpawnPositions); }

void GameManager::onStart() {
    if (!duplicate_) startRoutine(CollectSpawnPoints());
}

void GameManager::onDisable() { Events::LevelStartedEvent.remove(this, &GameManager::RefillSpawnPositions); }

void GameManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::RefillSpawnPositions() {
    if (duplicate_) return;
    // Lists whose points all still stand are this level's (the first start's, or set in the scene):
    // they are kept as they are, so nothing is listed twice.
    const auto gone = [](const engine::ObjectRef& p) { return !p; };
    const bool stale = spawnPositions.empty() || spawnPositions2.empty() ||
                       std::any_of(spawnPositions.begin(), spawnPositions.end(), gone) ||
                       std::any_of(spawnPositions2.begin(), spawnPositions2.end(), gone);
    if (!stale) return;
    spawnPositions.clear();
    spawnPositions2.clear();
    for (engine::SceneObject* point : scene().findAllWithTag("spawnPos")) spawnPositions.emplace_back(point);
    for (engine::SceneObject* point : scene().findAllWithTag("spawnPos2")) spawnPositions2.emplace_back(point);
}

engine::Routine GameManager::CollectSpawnPoints() {
    co_await engine::seconds(0.1f);
    for (engine::SceneObject* point : scene().findAllWithTag("spawnPos")) spawnPositions.emplace_back(point);
    for (engine::SceneObject* point : scene().findAllWithTag("spawnPos2")) spawnPositions2.emplace_back(point);
}

}  // namespace game
