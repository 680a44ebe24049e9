#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/StateCallbackRegistry.h"
#include "engine/anim/StateGraph.h"
#include "engine/assets/AssetError.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class AssetLibrary;
class Scene;

// The scene's state graphs, each read and checked once and then shared by every machine that names
// it, and the callback classes graphs may name. Made on first use through scene.system<>().
class StateGraphLibrary : public SceneSystem {
public:
    // A library with no assets folder yet; graphs come from useAssets() or add().
    explicit StateGraphLibrary(Scene& scene);

    // The callback classes; the game registers its own before any machine is created.
    StateCallbackRegistry& callbacks() { return callbacks_; }
    // The callback classes.
    const StateCallbackRegistry& callbacks() const { return callbacks_; }
    // Reads graphs not yet loaded from `assets`, which must outlive this library's use of it, and has
    // `assets` check the graph of every StateMachine a file builds before the machine is created.
    void useAssets(AssetLibrary& assets);
    // Checks and keeps a graph given as JSON text under asset path `path`; throws AssetError for a
    // broken graph and AnimError if that path is already taken.
    const StateGraph& add(const std::string& path, std::string_view jsonText);
    // The graph at asset path `path`, read from the assets folder on first use; throws AssetError
    // naming the file when it is missing, outside the folder or broken.
    const StateGraph& graph(std::string_view path);
    // The graph at `path` as named at `site` (a file's object, component and field): a missing or
    // refused path is an error at `site`, and a fault inside the graph names both files.
    const StateGraph& graph(std::string_view path, const AssetError::Where& site);
    // True if the graph is loaded or added already.
    bool has(std::string_view path) const;
    // Graphs loaded or added so far.
    std::size_t size() const { return graphs_.size(); }

private:
    StateCallbackRegistry callbacks_;
    const AssetLibrary* assets_ = nullptr;
    std::map<std::string, std::unique_ptr<const StateGraph>, std::less<>> graphs_;
};

}  // namespace engine
