#include "game/decor/LookatCamera.h"

#include "engine/scene/SceneObject.h"

namespace game {

void LookatCamera::describe(engine::FieldVisitor& v) { v.field("camera", camera); }

void LookatCamera::onCreate() { camera = engine::Camera::main(scene()); }

void LookatCamera::onTick(float) {
    // The level's camera is made with the level; a sprite made before it finds it once it exists.
    if (!camera) camera = engine::Camera::main(scene());
    const engine::Camera* cam = camera.get();
    if (!cam) return;
    const glm::quat turn = cam->transform().rotation();
    transform().lookAt(transform().position() + turn * glm::vec3(0.0f, 0.0f, -1.0f), turn * glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace game
