#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/assets/ObjectDesc.h"

namespace engine {

// How deep an object tree may go, counting the objects on the way down through template instances
// too. Real levels stay under 15; the limit keeps a hostile file from exhausting the stack, since
// parsing, building and cloning walk the tree recursively.
inline constexpr int kMaxObjectDepth = 128;
// How many template files may be nested inside each other, outermost first.
inline constexpr std::size_t kMaxTemplateNesting = 16;

// A parsed scene or template file. Templates are parsed once and kept for the library's lifetime,
// so every copy is built from the same description without touching the disk again.
struct AssetFile {
    std::string path;               // asset path, which names the file in messages
    bool isTemplate = false;        // references are relative to the root in a template
    std::vector<ObjectDesc> roots;  // the scene's top-level objects, or the template's one root

    // The template's root.
    const ObjectDesc& root() const { return roots.front(); }
};

}  // namespace engine
