#pragma once

#include "engine/camera/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// A sprite that lies parallel to the screen, facing the camera: it takes the main camera's turn,
// turned half round about the camera's up axis.
class LookatCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;  // the scene's main camera, taken when created

    void describe(engine::FieldVisitor& v) override;

protected:
    void onCreate() override;
    void onTick(float dt) override;
};

}  // namespace game
