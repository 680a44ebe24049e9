#include "engine/assets/SceneManager.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/AssetLibrary.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Where a scene keeps the manager that serves it; made by the manager, cleared when it goes.
struct SceneManagerSlot : SceneSystem {
    explicit SceneManagerSlot(Scene&) {}
    SceneManager* manager = nullptr;
};
}  // namespace

SceneManager* SceneManager::of(Scene& scene) {
    SceneManagerSlot* slot = scene.findSystem<SceneManagerSlot>();
    return slot ? slot->manager : nullptr;
}

void SceneManager::openScene(const std::string& path) { assets_.loadSceneObjects(path); }

SceneManager::SceneManager(AssetLibrary& assets, Scene& scene, std::vector<std::string> buildList)
    : assets_(assets), scene_(scene), buildList_(std::move(buildList)) {
    scene_.system<SceneManagerSlot>().manager = this;
    // Added after the scene's own end-of-frame hook, so the frame's destroys have all run (with
    // their callbacks) before the level goes.
    static int managers = 0;
    hookName_ = "assets.sceneLoad." + std::to_string(++managers);
    scene_.loop().addHook(FrameStage::EndOfFrame, HookOrder::SceneLoad, hookName_, [this](float) {
        if (pending_ < 0) return;
        const int index = std::exchange(pending_, -1);
        loadSceneNow(index);
    });
}

SceneManager::~SceneManager() {
    scene_.loop().removeHook(hookName_);
    SceneManagerSlot& slot = scene_.system<SceneManagerSlot>();
    if (slot.manager == this) slot.manager = nullptr;
}

void SceneManager::checkIndex(int buildIndex) const {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
        throw std::out_of_range("scene build index " + std::to_string(buildIndex) + " out of range (" +
                                std::to_string(buildList_.size()) + " scenes in the build list)");
    }
}

const std::string& SceneManager::scenePath(int buildIndex) const {
    checkIndex(buildIndex);
    return buildList_[static_cast<std::size_t>(buildIndex)];
}

void SceneManager::validateBuildList() {
    for (const std::string& path : buildList_) assets_.checkScene(path);
}

void SceneManager::loadScene(int buildIndex) {
    checkIndex(buildIndex);
    pending_ = buildIndex;
}

void SceneManager::loadSceneNow(int buildIndex) {
    checkIndex(buildIndex);
    scene_.unloadLevelObjects();
    // Until the new level stands, no level is active; a failed load leaves an empty level behind.
    active_ = -1;
    assets_.loadSceneObjects(buildList_[static_cast<std::size_t>(buildIndex)]);
    active_ = buildIndex;
    sceneLoaded.raise(buildIndex);
}

}  // namespace engine
