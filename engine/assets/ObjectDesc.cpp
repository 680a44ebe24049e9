/*
 * Resolves an instance's missing name through its template's root, repeating for nested instances.
 */
#include "engine/assets/ObjectDesc.h"

#include "engine/assets/AssetFile.h"

namespace engine {

const std::string& ObjectDesc::builtName() const {
    if (!name.empty() || !instanceOf) return name;
    return instanceOf->root().builtName();
}

}  // namespace engine
