#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateCallback.h"

namespace engine {

// The state callback classes graph files may name, each under the name the files use.
class StateCallbackRegistry {
public:
    using Factory = std::unique_ptr<StateCallback> (*)();

    // Registers T under `name`; a name registered twice is a programming error (throws AnimError).
    template <class T>
    requires std::derived_from<T, StateCallback> && std::default_initializable<T>
    void add(std::string name) {
        addClass(std::move(name), [] { return std::unique_ptr<StateCallback>(std::make_unique<T>()); });
    }
    // A new instance of the class registered as `name`, or null if the name is unknown.
    std::unique_ptr<StateCallback> create(std::string_view name) const;
    // True if `name` is registered.
    bool has(std::string_view name) const;
    // Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    void addClass(std::string name, Factory factory);

    std::map<std::string, Factory, std::less<>> byName_;
};

}  // namespace engine
