/*
 * Re-aims at the main camera on every tick; without one the turn stays.
 */
#include "game/decor/BillboardText.h"

#include "engine/camera/Camera.h"
#include "engine/scene/SceneObject.h"

namespace game {

void BillboardText::onTick(float) {
    if (const engine::Camera* cam = engine::Camera::main(scene())) transform().lookAt(cam->transform().position());
}

}  // namespace game
