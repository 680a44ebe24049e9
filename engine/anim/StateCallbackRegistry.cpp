/*
 * Keeps one factory function per name, so a callback class named in text can be made at run time.
 * Lookups take an unknown name calmly, while a bad registration throws and leaves the map
 * unchanged.
 */
#include "engine/anim/StateCallbackRegistry.h"

#include "engine/anim/AnimError.h"

namespace engine {

void StateCallbackRegistry::addClass(std::string name, Factory factory) {
    if (name.empty()) throw AnimError("a state callback class needs a name to be registered under");
    // Checked first because emplace would silently keep the earlier factory and drop this one.
    if (byName_.count(name)) throw AnimError("state callback '" + name + "' is registered twice");
    byName_.emplace(std::move(name), factory);
}

std::unique_ptr<StateCallback> StateCallbackRegistry::create(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second();
}

bool StateCallbackRegistry::has(std::string_view name) const { return byName_.find(name) != byName_.end(); }

std::vector<std::string> StateCallbackRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, factory] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine
