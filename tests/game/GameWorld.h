#pragma once

// The set-up the game's world tests share: an in-memory settings store the saved progress uses for as
// long as the test lives, a scene, the shipped assets with every component and state callback the game
// registers, and frames of one fixed length. The test builds its world, or loads a shipped level, in its
// own SetUp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/GameAssets.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/SceneManager.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRef.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgressAttachment.h"

namespace gametest {

class GameWorld : public ::testing::Test {
protected:
    // `frameTime` is the length of every frame the helpers run; `seed` is the scene's.
    explicit GameWorld(float frameTime = 1.0f / 60.0f, std::uint64_t seed = 1) : frameTime_(frameTime), scene(seed) {}

    // Runs `n` frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(frameTime_);
    }
    // Runs the frames closest to `seconds`.
    void run(float seconds) { frames(static_cast<int>(seconds / frameTime_ + 0.5f)); }
    // The scene's time now.
    double now() const { return scene.clock().time(); }
    // The shipped levels in `scenes`, each level's walkable surface built as it loads.
    void openLevels() {
        scenes = std::make_unique<engine::SceneManager>(*library, scene, library->readBuildList());
        engine::NavWorld& nav = scene.system<engine::NavWorld>();
        scenes->sceneLoaded.add(&nav, [&nav](int) { nav.build(); });
    }
    // The shipped template at `path`, resolved.
    engine::TemplateRef templateAt(const std::string& path) {
        engine::TemplateRef ref{path};
        library->resolveTemplate(ref);
        return ref;
    }
    // A new player: the saved progress moves to an empty in-memory store; the old one is closed.
    void freshStore() {
        progress.reset();
        store = engine::SettingsStore::openInMemory();
        progress.emplace(*store);
    }

private:
    float frameTime_;

protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    std::optional<game::SavedProgressAttachment> progress{std::in_place, *store};
    engine::Scene scene;
    GameAssets assets{scene};
    engine::AssetLibrary* library = assets.library.get();
    std::unique_ptr<engine::SceneManager> scenes;  // after openLevels()
};

}  // namespace gametest
