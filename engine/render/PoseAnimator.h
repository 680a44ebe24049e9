#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/render/ModelPose.h"
#include "engine/render/PartRole.h"
#include "engine/render/PoseLayout.h"

namespace engine {

// Procedural poses for models built from parts, chosen by the pose name of the object's current
// animation state: small movements of the parts that have a role, computed, not keyframed. The runtime
// knows idle, walk and run; the application defines its own poses by name before any model is drawn.
class PoseAnimator {
public:
    // A pose by number: the runtime's own first, then the application's in the order defined.
    enum class Pose : std::uint16_t {
        Idle,  // subtle breathing: the body rises and falls, the head and tail drift; legs still
        Walk,  // body bob, legs swinging in opposite pairs, arms opposite the legs
        Run,   // the walk, faster and larger, leaning forward
    };
    // Moves the parts of `layout` for `time` seconds into a pose. `out` arrives with every part at
    // rest on its joint and the whole model unturned; only what moves needs writing.
    using PoseFunction = std::function<void(const PoseLayout& layout, float time, ModelPose& out)>;

    // Adds the pose `name` (or replaces the movement of one already defined) and returns its number.
    static Pose define(std::string name, PoseFunction move);
    // The pose a state's pose name asks for: "idle", "walk", "run" or a defined one; anything else
    // (including "") is idle.
    static Pose poseNamed(std::string_view name);
    // Fills `out` for the parts of `layout`, `time` seconds into `pose`; `out` keeps its memory.
    static void evaluate(const PoseLayout& layout, Pose pose, float time, ModelPose& out);
    // +1 for the legs that step with the front-left one, -1 for the others (diagonal pairs on four
    // legs, alternate legs on two), 0 for what is not a leg.
    static float legSide(PartRole role);
};

}  // namespace engine
