#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Reading the text of an asset file into JSON, with limits that keep hostile files from taking the
// program down: the JSON library's own parser copes with any depth, but copying, printing and
// building from a value recurse once per level, so a file nested tens of thousands deep would
// overflow the stack long after it parsed.
namespace engine::jsontext {

// The deepest nesting of [ ] and { } an asset file may have; real files stay below 20.
inline constexpr int kMaxDepth = 256;

// JSON text with comments as a value; throws AssetError naming `file` with the line and column of
// a syntax error, of the first bracket past kMaxDepth, or of a number too large for a double.
nlohmann::json parse(const std::string& text, const std::string& file);

}  // namespace engine::jsontext
