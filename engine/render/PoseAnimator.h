#pragma once

#include <string_view>

#include "engine/render/ModelPose.h"
#include "engine/render/PoseLayout.h"

namespace engine {

// Procedural poses for models built from parts, chosen by the pose name of the object's current
// animation state: small movements of the parts that have a role, computed, not keyframed.
class PoseAnimator {
public:
    enum class Pose {
        Idle,    // subtle breathing: the body rises and falls, the head and tail drift; legs still
        Walk,    // body bob, legs swinging in opposite pairs, arms opposite the legs
        Run,     // the walk, faster and larger, leaning forward
        Lasso,   // one arm (the right if there is one) circling overhead
        Caught,  // turned over with the legs up, wriggling and kicking
    };

    // The pose a state's pose name asks for: "idle", "walk", "run", "lasso", "caught"; anything else
    // (including "") is idle.
    static Pose poseNamed(std::string_view name);
    // Fills `out` for the parts of `layout`, `time` seconds into `pose`; `out` keeps its memory.
    static void evaluate(const PoseLayout& layout, Pose pose, float time, ModelPose& out);
};

}  // namespace engine
