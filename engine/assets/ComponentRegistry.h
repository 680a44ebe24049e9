#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// The component types scene files may name, each under the type name the files use.
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();  // makes one component with default fields

    // Registers T under `typeName`; a name or a type registered twice is a programming error (throws).
    template <class T>
    requires std::derived_from<T, Component> && std::default_initializable<T>
    void add(std::string typeName) {
        addType(std::move(typeName), typeid(T), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    // A new component of that type with its default fields, or null if the name is unknown.
    std::unique_ptr<Component> create(std::string_view typeName) const;
    // The name `c`'s exact type is registered under, or "" if it is not registered.
    std::string_view nameOf(const Component& c) const;
    // True if `typeName` is registered.
    bool has(std::string_view typeName) const;
    // Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    void addType(std::string typeName, std::type_index type, Factory factory);

    std::map<std::string, Factory, std::less<>> byName_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace engine
