/*
 * Passes one registry through each module's own registration function in turn, so a caller needs a
 * single call; another module's components join by adding its call to this list.
 */
#include "engine/runtime/RuntimeComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/camera/CameraComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void registerRuntimeComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerNavComponents(registry);
    registerAnimComponents(registry);
    registerUiComponents(registry);
    registerCameraComponents(registry);
    registerFxComponents(registry);
}

}  // namespace engine
