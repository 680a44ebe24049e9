#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace engine {
class RectLayout;
class SceneObject;
}  // namespace engine

namespace game {

// Timed routines that move, lift, scale and turn a scene object, one step per frame. The caller starts
// one on a component of its choosing (`startRoutine(Helper::MovetoPoint(...))`); it ends with that
// component's object, and ends quietly at its next step once an object it animates is destroyed.
//
// Every routine steps through engine::timedStep as it comes (game time, step then wait, counting up):
// the first change comes in the step that starts the loop, the last step lands exactly on t = 1, and a
// duration of 0 or less touches nothing.
class Helper {
public:
    Helper() = delete;

    // Local scale of `obj`, linear from `startScale` to `finishScale`.
    static engine::Routine ScaleChanger(engine::ObjectRef obj, glm::vec3 startScale, glm::vec3 finishScale,
                                        float duration);
    // World Euler angles of `obj`, each angle linear from start to finish (no wrapping to the short way).
    static engine::Routine RotationChanger(engine::ObjectRef obj, glm::vec3 startRotation, glm::vec3 finishRotation,
                                           float duration);
    // World position of `obj`, linear from where it is on the first step to `stopPosition`.
    static engine::Routine MovetoPoint(engine::ObjectRef obj, glm::vec3 stopPosition, float duration);
    // Interface objects sit where their rects put them, in screen pixels: the pivot of `rect`, linear
    // in pixels from where it is on the first step to `stopPixel`.
    static engine::Routine MovetoPoint(engine::Ref<engine::RectLayout> rect, glm::vec2 stopPixel, float duration);
    // World position of `movingTransform`, linear toward where `target` is at each step.
    static engine::Routine MovetoMovingObject(engine::ObjectRef movingTransform, engine::ObjectRef target,
                                              float duration);
    // After 0.25 s: world position along the rising arc to where `target` is at each step, and local
    // rotation turning toward the Euler angles `rotation` by the same t.
    static engine::Routine MovetoMovingObjectWithRising(engine::ObjectRef obj, engine::ObjectRef target,
                                                        float duration, glm::vec3 rotation);
    // World position of `obj` along the rising arc to the fixed `jumpPoint`.
    static engine::Routine MovetoPointWithRising(engine::ObjectRef obj, glm::vec3 jumpPoint, float duration);
    // After 0.3 s: scales each child of `parent` to `targetSize` in turn, last child first, 0.1 s apart.
    static engine::Routine FadeIn(glm::vec3 targetSize, engine::ObjectRef parent, float duration);
    // After 0.1 s: local scale of `obj`, linear from its current scale to `targetSize`.
    static engine::Routine FadeInForOne(glm::vec3 targetSize, engine::ObjectRef obj, float duration);

    // Where an interface object is on the screen: the pixel of its pivot (of its parent's, without a
    // rect of its own). False, and `pixel` untouched, when it is on no canvas.
    static bool InterfacePixel(const engine::SceneObject& obj, glm::vec2& pixel);

    // The flight the rising-arc routines share, with no wait before it: world position along the arc
    // to where `target` is at each step, local rotation toward the Euler angles `rotation` by the same
    // t, then `eachStep(t)` for what a component's own flight adds (a change of scale). Ends early,
    // quietly, when either object is destroyed: callers check both before their end action.
    static engine::Routine RisingFlight(engine::ObjectRef obj, engine::ObjectRef target, float duration,
                                        glm::vec3 rotation, std::function<void(float t)> eachStep = {});

    // The rising arc is a bow whose centre lies one unit below the midpoint of start and end. Flights
    // that differ from RisingFlight (local space, a fixed end) use these three functions:
    //   offset = RisingArcStartOffset(start, end)        once, when the flight begins
    //   position = RisingArcPoint(start, end, offset, t) every step, with the end of that step

    // The bow's centre for a start and an end: their midpoint, one unit lower.
    static glm::vec3 RisingArcCentre(glm::vec3 start, glm::vec3 end);
    // Where the flight starts, seen from the centre; recorded once with the end of that moment.
    static glm::vec3 RisingArcStartOffset(glm::vec3 start, glm::vec3 end);
    // The point at `t` (0..1) toward the current `end`; exactly `end` at t = 1.
    static glm::vec3 RisingArcPoint(glm::vec3 start, glm::vec3 end, glm::vec3 startOffset, float t);
};

}  // namespace game
