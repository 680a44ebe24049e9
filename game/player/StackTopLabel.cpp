#include "game/player/StackTopLabel.h"

#include <limits>

#include "engine/camera/Camera.h"
#include "engine/render/Model.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/player/PlayerStackController.h"

namespace game {

void StackTopLabel::describe(engine::FieldVisitor& v) { v.field("clearance", clearance); }

void StackTopLabel::onCreate() { restPosition_ = transform().localPosition(); }

void StackTopLabel::onTick(float) {
    glm::vec3 anchor(0.0f);
    if (AnchorAboveStack(anchor)) transform().setPosition(anchor);
    else transform().setLocalPosition(restPosition_);
}

bool StackTopLabel::AnchorAboveStack(glm::vec3& anchor) const {
    const PlayerStackController* stack = PlayerStackController::Instance;
    if (!stack) return false;
    const engine::Camera* camera = engine::Camera::main(scene());

    // How high a world point stands: up the screen through the camera, else up the world.
    const auto height = [camera](const glm::vec3& p) { return camera ? camera->worldToScreen(p).y : p.y; };
    float best = -std::numeric_limits<float>::infinity();
    glm::vec3 top(0.0f);
    const engine::SceneObject* highest = nullptr;
    for (const engine::ObjectRef& item : stack->itemsOnPlayer) {
        const engine::SceneObject* animal = item.get();
        if (!animal) continue;
        // Every corner of every solid: a tall head or a raised tail counts as much as the body.
        for (engine::Model* model : animal->getComponentsInChildren<engine::Model>()) {
            const glm::mat4 toWorld = model->transform().localToWorld();
            for (const engine::ModelPart& part : model->parts) {
                const glm::mat4 m = toWorld * part.localMatrix();
                for (int corner = 0; corner < 8; ++corner) {
                    const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                          (corner & 4) ? 0.5f : -0.5f);
                    const glm::vec3 p(m * glm::vec4(local, 1.0f));
                    const float h = height(p);
                    if (h > best) {
                        best = h;
                        top = p;
                        highest = animal;
                    }
                }
            }
        }
    }
    if (!highest) return false;

    const glm::vec3 centre = highest->transform().position();
    if (!camera) {
        anchor = glm::vec3(centre.x, top.y + clearance, centre.z);
        return true;
    }
    // Straight above the highest animal on the screen, at its depth, level with the top found.
    const glm::vec3 screen = camera->worldToScreen(centre);
    const glm::vec3 level = camera->screenToWorld(glm::vec3(screen.x, best, screen.z));
    anchor = level + camera->transform().up() * clearance;
    return true;
}

}  // namespace game
