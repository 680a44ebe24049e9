/*
 * Binds the camera component classes to their type-name strings in the registry, one add call per
 * class.
 */
#include "engine/camera/CameraComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraRig.h"

namespace engine {

void registerCameraComponents(ComponentRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<CameraRig>("CameraRig");
}

}  // namespace engine
