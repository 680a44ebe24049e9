#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/ModelPart.h"
#include "engine/render/PoseAnimator.h"

// Poses as plain numbers for the tests that read them.
namespace render_test {

// `pose` of `layout` at `t` seconds.
inline engine::ModelPose evaluate(const engine::PoseLayout& layout, engine::PoseAnimator::Pose pose, float t) {
    engine::ModelPose out;
    engine::PoseAnimator::evaluate(layout, pose, t, out);
    return out;
}

// Where a point of part `i` (in its own unit space) ends up in model space.
inline glm::vec3 placed(const engine::ModelPose& pose, const std::vector<engine::ModelPart>& parts, std::size_t i,
                        glm::vec3 local) {
    return glm::vec3(pose.matrices[i] * parts[i].localMatrix() * glm::vec4(local, 1.0f));
}

}  // namespace render_test
