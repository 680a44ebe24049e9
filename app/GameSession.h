#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneManager.h"
#include "engine/scene/Scene.h"

namespace app {

// The game put together on one scene: every component registered, the assets folder, the state graphs,
// the build list of levels, and each level's walkable surface built as it loads. The window, the headless
// run and the benchmarks all start from one of these.
class GameSession {
public:
    // When every level of the build list is checked: as the session is made, or when checkLevels() is
    // called (the browser page, which shows its first picture first).
    enum class LevelCheck { AtOnce, Later };

    // Throws engine::AssetError when the assets folder or its build list is unusable, or (checked at
    // once) a level of it is broken.
    GameSession(const std::filesystem::path& assets, std::uint64_t seed, LevelCheck check = LevelCheck::AtOnce);

    // Reads every level of the build list through; throws engine::AssetError naming the first broken one.
    void checkLevels();

    // Opens the launch scene (the interface layer and the bootstrap), which loads the saved level at the
    // end of its first frame; without a launch scene, loads the first level at once.
    void start();
    // start(), then frames of `frameTime` until a level stands (a handful at most).
    void startAndSettle(float frameTime);
    // Shows (or hides) the debug panel's opening button for the rest of the run; call after start().
    void setDebugTools(bool on);

    engine::Scene& scene() { return scene_; }                // the one scene of the run
    engine::SceneManager& scenes() { return scenes_; }       // the levels by build index
    engine::AssetLibrary& library() { return library_; }     // templates and scene files

private:
    engine::Scene scene_;
    engine::ComponentRegistry registry_;
    engine::AssetLibrary library_;
    engine::SceneManager scenes_;
    std::string launchScene_;
};

}  // namespace app
