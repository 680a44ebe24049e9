#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// The bootstrap: fixes the frame pacing, silences the runtime's log, keeps itself across scene loads as
// the one instance, and shortly after start collects the level's animal spawn points by tag. It also
// holds the count of customers about, which the customer spawners respect.
class GameManager : public engine::Component {
public:
    static GameManager* Instance;  // the live bootstrap; set when created, cleared when destroyed

    std::vector<engine::ObjectRef> spawnPositions;   // spawn points of the right-hand fields ("spawnPos")
    std::vector<engine::ObjectRef> spawnPositions2;  // spawn points of the left-hand fields ("spawnPos2")
    int customerCount = 0;                           // customers about

    void describe(engine::FieldVisitor& v) override;

    void Singleton();  // keeps the first instance; a later one removes its own object
    // At a level start: collects the spawn points anew when the listed ones went with the last level.
    void RefillSpawnPositions();

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Routine CollectSpawnPoints();  // 0.1 s after start: the tagged spawn points into the lists
    bool duplicate_ = false;  // this one lost to an earlier instance and is on its way out
};

}  // namespace game
