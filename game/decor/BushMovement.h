#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// A tumbleweed bush that drifts across the level now and then: first 1 to 14 s after it starts, then
// at an interval of 25 to 35 s drawn once, it goes back to where it started and rolls to the far
// point over 25 s, where it rests until the next run.
class BushMovement : public engine::Component {
public:
    glm::vec3 startPos{0.0f};  // its world position when it started

    static constexpr glm::vec3 kRestPoint{-30.1f, 0.0f, 3.0f};  // where every run ends
    static constexpr float kRunSeconds = 25.0f;                 // the length of a run

    void describe(engine::FieldVisitor& v) override;

    void MoveToRight();  // back to the start, then the run to the rest point

protected:
    void onStart() override;

private:
    engine::RoutineHandle run_;  // the run under way; a new one takes over from it
};

}  // namespace game
