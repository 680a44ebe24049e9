/*
 * Keeps two maps in step, name to factory and exact C++ type to name, so that a component can be
 * built from the name in a scene file and a live one traced back to that name.
 */
#include "engine/assets/ComponentRegistry.h"

#include <stdexcept>

namespace engine {

void ComponentRegistry::addType(std::string typeName, std::type_index type, Factory factory) {
    if (typeName.empty()) throw std::invalid_argument("a component type needs a name");
    if (byName_.count(typeName)) throw std::invalid_argument("component type '" + typeName + "' registered twice");
    // nameOf must give one answer, or clones would change type depending on lookup order.
    if (auto it = byType_.find(type); it != byType_.end()) {
        throw std::invalid_argument("component type '" + typeName + "' is already registered as '" + it->second + "'");
    }
    // The name is copied here and moved on the next line; in the reverse order byType_ would store
    // a moved-from string.
    byType_.emplace(type, typeName);
    byName_.emplace(std::move(typeName), factory);
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = byName_.find(typeName);
    return it == byName_.end() ? nullptr : it->second();
}

std::string_view ComponentRegistry::nameOf(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    // The view points at the string held in byType_, so it must not outlive the registry.
    return it == byType_.end() ? std::string_view{} : std::string_view(it->second);
}

bool ComponentRegistry::has(std::string_view typeName) const { return byName_.find(typeName) != byName_.end(); }

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, factory] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine
