#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A state machine used the wrong way by code: a parameter or state name the graph does not have, a
// value of the wrong type, a callback class registered twice. Game code never does this on purpose,
// so it is thrown loudly rather than ignored; what() names the graph file and the offending name.
class AnimError : public std::runtime_error {
public:
    // `message` is the whole text, graph file first.
    explicit AnimError(const std::string& message);
};

}  // namespace engine
