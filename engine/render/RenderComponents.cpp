/*
 * Ties names to component types; changing a string here stops files that use the old name from
 * finding their component.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Model.h"
#include "engine/render/PortraitSet.h"
#include "engine/render/Sun.h"

namespace engine {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Model>("Model");
    registry.add<Sun>("Sun");
    registry.add<PortraitSet>("PortraitSet");
}

}  // namespace engine
