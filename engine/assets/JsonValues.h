#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Small readers shared by the file parser, the field reader and the state-graph parser, so all of them
// word their errors alike.
namespace engine::jsonvalues {

// `value` as it appears in the file, shortened when long, for "got ..." in messages.
std::string shortText(const nlohmann::json& value);
// The member `key` of the object `node`, or null when it has none.
const nlohmann::json* member(const nlohmann::json& node, std::string_view key);
// `keys` as "a, b, c", for "expected one of: ..." in messages.
std::string joinKeys(std::span<const std::string_view> keys);
// Whether every key of the object `node` is one of `allowed`; otherwise false with `key` the first
// that is not and `error` saying so. A misspelt key would otherwise be ignored without a word.
bool knownKeys(const nlohmann::json& node, std::span<const std::string_view> allowed, std::string& key,
               std::string& error);
// `value` (a number) as a float; false with `error` set when it lies beyond a float's range, which
// would otherwise turn into infinity (or undefined behaviour) on the way in.
bool toFloat(const nlohmann::json& value, float& out, std::string& error);
// Reads an array of exactly `n` numbers into `out`; otherwise sets `error` and returns false.
bool readFloats(const nlohmann::json& value, float* out, std::size_t n, std::string& error);
// "#rrggbb" or "#rrggbbaa" as a colour with components in 0..1, or nothing if it is not one.
std::optional<glm::vec4> parseColour(const std::string& text);
// [ex, ey, ez] Euler degrees or [x, y, z, w] quaternion; otherwise sets `error`.
bool readRotation(const nlohmann::json& value, glm::quat& out, std::string& error);

}  // namespace engine::jsonvalues
