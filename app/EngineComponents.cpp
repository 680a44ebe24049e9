/*
 * Fills one registry from the runtime, platform and render modules in turn, so that a single call
 * covers all three.
 */
#include "app/EngineComponents.h"

#include "engine/platform/PlatformComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/runtime/RuntimeComponents.h"

namespace app {

void registerEngineComponents(engine::ComponentRegistry& registry) {
    engine::registerRuntimeComponents(registry);
    engine::registerPlatformComponents(registry);
    engine::registerRenderComponents(registry);
}

}  // namespace app
