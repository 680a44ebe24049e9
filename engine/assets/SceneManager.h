#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Signal.h"

namespace engine {

class AssetLibrary;
class Scene;

// Loads levels by their place in the build list. A load replaces every object not kept across
// loads; a deferred load waits for the end of the frame, after the frame's destroys.
class SceneManager {
public:
    // Serves `buildList` (scene asset paths in build order) and hooks into the end of `scene`'s frames.
    SceneManager(AssetLibrary& assets, Scene& scene, std::vector<std::string> buildList);
    ~SceneManager();  // unhooks; a load still pending is dropped
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    // The manager serving `scene`, for game code that moves between levels; null when there is none.
    static SceneManager* of(Scene& scene);

    // Builds a scene that is not in the build list (the one opened at launch) on top of what stands;
    // it becomes no level of its own, so the active build index is unchanged.
    void openScene(const std::string& path);

    std::size_t sceneCount() const { return buildList_.size(); }  // scenes in the build list
    int activeSceneIndex() const { return active_; }              // -1 before the first load
    const std::string& scenePath(int buildIndex) const;           // asset path of that scene
    // Loads that scene at the end of the current frame; the last request of a frame wins.
    void loadScene(int buildIndex);
    // Loads that scene at once: unloads the level, builds the scene, raises sceneLoaded.
    void loadSceneNow(int buildIndex);
    bool loadPending() const { return pending_ >= 0; }  // a deferred load is waiting
    // Checks every scene of the build list and every template and state graph they reach, as their
    // loads would, without building anything: call it at start-up so that a broken later level is
    // refused then, with the AssetError its load would give, rather than when the player reaches it.
    void validateBuildList();

    Signal<int> sceneLoaded;  // raised with the build index after a load

private:
    void checkIndex(int buildIndex) const;

    AssetLibrary& assets_;
    Scene& scene_;
    std::vector<std::string> buildList_;
    std::string hookName_;
    int active_ = -1;
    int pending_ = -1;
};

}  // namespace engine
