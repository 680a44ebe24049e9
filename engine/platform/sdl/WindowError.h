#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The window or its OpenGL ES context could not be made (no display, no ES 3.0 driver).
class WindowError : public std::runtime_error {
public:
    explicit WindowError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
