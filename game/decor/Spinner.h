#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// What the spinners share: every frame the object turns about one of its own axes by 20 degrees a
// second times its speed factor. Each spinner names its axis.
class Spinner : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 20.0f;  // at a speed factor of 1

    float _custom_speed = 1.0f;  // speed factor

    void describe(engine::FieldVisitor& v) override;

protected:
    explicit Spinner(const glm::vec3& ownAxis) : axis_(ownAxis) {}
    void onTick(float dt) override;

private:
    glm::vec3 axis_;
};

}  // namespace game
