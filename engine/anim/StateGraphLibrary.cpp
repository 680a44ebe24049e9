#include "engine/anim/StateGraphLibrary.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/anim/AnimError.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

// "graphs/./a.json" and "graphs/a.json" are one file and must share one cached graph.
std::string keyOf(std::string_view path) {
    return std::filesystem::path(std::string(path)).lexically_normal().generic_string();
}

}  // namespace

StateGraphLibrary::StateGraphLibrary(Scene&) {}

const StateGraph& StateGraphLibrary::add(const std::string& path, std::string_view jsonText) {
    const std::string key = keyOf(path);
    if (key.empty()) throw AssetError({path}, "a state graph needs an asset path");
    // Machines keep pointers to their graph, so a graph is never replaced under them.
    if (graphs_.count(key)) throw AnimError(path + ": a state graph is already loaded under this path");
    auto parsed = std::make_unique<const StateGraph>(StateGraph::parse(jsonText, path, callbacks_));
    const StateGraph& out = *parsed;
    graphs_.emplace(key, std::move(parsed));
    return out;
}

void StateGraphLibrary::useAssets(AssetLibrary& assets) {
    assets_ = &assets;
    // Read while the file is loading, so a bad graph fails the load that names it (nothing of it is
    // created) with the place of the name, instead of surfacing later from the machine's onCreate.
    assets.addComponentCheck<StateMachine>([this](StateMachine& machine, const AssetError::Where& site) {
        AssetError::Where at = site;
        at.field = "graph";
        if (machine.graphPath().empty()) throw AssetError(at, "no state graph set");
        graph(machine.graphPath(), at);
    });
}

const StateGraph& StateGraphLibrary::graph(std::string_view path) { return graph(path, {std::string(path)}); }

const StateGraph& StateGraphLibrary::graph(std::string_view path, const AssetError::Where& site) {
    const std::string key = keyOf(path);
    if (auto it = graphs_.find(key); it != graphs_.end()) return *it->second;
    const std::string name(path);
    if (key.empty()) throw AssetError(site, "no state graph named (empty asset path)");
    if (!assets_) {
        throw AssetError(site, "state graph '" + name +
                                   "' not found: it was not added, and no assets folder is attached (useAssets)");
    }
    const std::filesystem::path file = assets_->resolve(path, site);  // refuses paths that leave the folder
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) throw AssetError(site, "cannot read state graph file " + file.string());
    try {
        return add(name, text.str());
    } catch (const AssetError& e) {
        // Named by a file other than the graph: both belong in the message.
        if (site.file == name && site.objectPath.empty()) throw;
        throw e.referredFrom(site, "state graph");
    }
}

bool StateGraphLibrary::has(std::string_view path) const { return graphs_.count(keyOf(path)) > 0; }

}  // namespace engine
