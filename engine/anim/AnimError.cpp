/*
 * Hands the finished message to std::runtime_error, which keeps its own copy.
 */
#include "engine/anim/AnimError.h"

namespace engine {

AnimError::AnimError(const std::string& message) : std::runtime_error(message) {}

}  // namespace engine
