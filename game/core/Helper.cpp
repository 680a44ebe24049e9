/*
 * Animates scene objects by handing engine::timedStep a function that sets a position, rotation or
 * scale for each t up to 1. Routines that blend from an object's present state read it once,
 * before the first step, while a moving target is read at each step. engine::whileAlive guards the
 * objects in use, so the step functions dereference their handles without a check. The curved
 * flights share the RisingArc functions: an offset taken at take-off is turned toward the end
 * around a centre worked out at each step. InterfacePixel takes no time and only answers where an
 * object is on screen.
 */
#include "game/core/Helper.h"

#include <cstddef>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace game {

namespace {

// Exact at both ends, unlike start + (end - start) * t, so a finished move sits exactly on its target.
glm::vec3 lerp(const glm::vec3& start, const glm::vec3& end, float t) { return glm::mix(start, end, t); }

}  // namespace

engine::Routine Helper::ScaleChanger(engine::ObjectRef obj, glm::vec3 startScale, glm::vec3 finishScale,
                                     float duration) {
    // This is no coroutine: it hands back timedStep's routine and its own parameters end with the
    // return, so the step function must capture by value. The routines that co_await capture by
    // reference, because their frame keeps the locals while they wait.
    return engine::timedStep(engine::whileAlive(obj), duration,
                             [=](float t) { obj->transform().setLocalScale(lerp(startScale, finishScale, t)); });
}

engine::Routine Helper::RotationChanger(engine::ObjectRef obj, glm::vec3 startRotation, glm::vec3 finishRotation,
                                        float duration) {
    // The angles are blended as plain numbers: from 350 to 10 degrees the turn passes 180 at t =
    // 0.5 instead of crossing 360.
    return engine::timedStep(engine::whileAlive(obj), duration,
                             [=](float t) { obj->transform().setEulerAngles(lerp(startRotation, finishRotation, t)); });
}

engine::Routine Helper::MovetoPoint(engine::ObjectRef obj, glm::vec3 stopPosition, float duration) {
    engine::SceneObject* o = obj.get();
    if (!o) co_return;
    // Kept as a value for the whole move. The raw pointer serves only up to here, since the object
    // may be destroyed during the wait; the steps go through the handle.
    const glm::vec3 start = o->transform().position();
    co_await engine::timedStep(engine::whileAlive(obj), duration,
                               [&](float t) { obj->transform().setPosition(lerp(start, stopPosition, t)); });
}

engine::Routine Helper::MovetoPoint(engine::Ref<engine::RectLayout> rect, glm::vec2 stopPixel, float duration) {
    engine::RectLayout* r = rect.get();
    if (!r) co_return;
    const glm::vec2 start = r->pivotPixel();
    co_await engine::timedStep(engine::whileAlive(rect), duration,
                               [&](float t) { rect->placePivotAtPixel(glm::mix(start, stopPixel, t)); });
}

engine::Routine Helper::MovetoMovingObject(engine::ObjectRef movingTransform, engine::ObjectRef target,
                                           float duration) {
    engine::SceneObject* o = movingTransform.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().position();
    // Both objects are guarded because each step reads one and writes the other. With a start at 0
    // and t = 0.5, a target at 4 gives 2, and one that has run on to 6 gives 3.
    co_await engine::timedStep(engine::whileAlive(movingTransform, target), duration, [&](float t) {
        // The target is read every step, so wherever it has run to, t = 1 lands on it.
        movingTransform->transform().setPosition(lerp(start, target->transform().position(), t));
    });
}

engine::Routine Helper::MovetoMovingObjectWithRising(engine::ObjectRef obj, engine::ObjectRef target, float duration,
                                                     glm::vec3 rotation) {
    co_await engine::seconds(0.25f);
    // Called after the wait, so the flight starts from wherever the object is by then, and ends at
    // once if either object has gone meanwhile.
    co_await RisingFlight(obj, target, duration, rotation);
}

engine::Routine Helper::RisingFlight(engine::ObjectRef obj, engine::ObjectRef target, float duration,
                                     glm::vec3 rotation, std::function<void(float t)> eachStep) {
    engine::SceneObject* o = obj.get();
    engine::SceneObject* goal = target.get();
    if (!o || !goal) co_return;
    const glm::vec3 start = o->transform().position();
    const glm::vec3 startOffset = RisingArcStartOffset(start, goal->transform().position());
    // The turn is in local space although the path is in world space, so a parent that rotates
    // during the flight still turns the object. glm::slerp takes the shorter way round, unlike
    // RotationChanger.
    const glm::quat fromRotation = o->transform().localRotation();
    const glm::quat toRotation = engine::angles::fromEuler(rotation);
    co_await engine::timedStep(engine::whileAlive(obj, target), duration, [&](float t) {
        obj->transform().setPosition(RisingArcPoint(start, target->transform().position(), startOffset, t));
        obj->transform().setLocalRotation(glm::slerp(fromRotation, toRotation, t));
        // Calling an empty std::function throws, and the default argument is empty. It runs last,
        // so it sees the position and rotation of this step.
        if (eachStep) eachStep(t);
    });
}

engine::Routine Helper::MovetoPointWithRising(engine::ObjectRef obj, glm::vec3 jumpPoint, float duration) {
    engine::SceneObject* o = obj.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().position();
    // With a fixed end the centre is the same at each step, so the path is one unchanging bow.
    const glm::vec3 startOffset = RisingArcStartOffset(start, jumpPoint);
    co_await engine::timedStep(engine::whileAlive(obj), duration, [&](float t) {
        obj->transform().setPosition(RisingArcPoint(start, jumpPoint, startOffset, t));
    });
}

engine::Routine Helper::FadeIn(glm::vec3 targetSize, engine::ObjectRef parent, float duration) {
    co_await engine::seconds(0.3f);
    // The child count is read afresh for every child: the panel may gain or lose items meanwhile.
    for (std::size_t i = 0;; ++i) {
        engine::SceneObject* p = parent.get();
        if (!p) co_return;
        const std::size_t count = p->transform().childCount();
        if (i >= count) co_return;
        // A handle, not a pointer, because the child must be checked again across the waits.
        // Counting back from the end, three children are taken as 2, 1, 0.
        const engine::ObjectRef child(&p->transform().child(count - 1 - i).object());
        if (!child) co_return;
        const glm::vec3 start = child->transform().localScale();
        // A child or the panel gone in the middle of a child's step ends the whole fade-in; one gone
        // after its last step does not, so how the step ended is read from where t got to.
        bool landed = !(duration > 0.0f);
        co_await engine::timedStep(engine::whileAlive(child, parent), duration, [&](float t) {
            child->transform().setLocalScale(lerp(start, targetSize, t));
            landed = t >= 1.0f;
        });
        // With a duration of 0 or less the step function is not called, so landed keeps its
        // initial true and the loop goes on to the next child.
        if (!landed) co_return;
        co_await engine::seconds(0.1f);
    }
}

engine::Routine Helper::FadeInForOne(glm::vec3 targetSize, engine::ObjectRef obj, float duration) {
    co_await engine::seconds(0.1f);
    // Looked up after the wait, so the blend starts from the scale the object has then, and an
    // object destroyed meanwhile ends the routine.
    engine::SceneObject* o = obj.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().localScale();
    co_await engine::timedStep(engine::whileAlive(obj), duration,
                               [&](float t) { obj->transform().setLocalScale(lerp(start, targetSize, t)); });
}

bool Helper::InterfacePixel(const engine::SceneObject& obj, glm::vec2& pixel) {
    const engine::Canvas* canvas = obj.getComponentInParent<engine::Canvas>();
    if (!canvas) return false;
    if (const engine::RectLayout* rect = obj.getComponent<engine::RectLayout>()) {
        pixel = rect->pivotPixel();
        return true;
    }
    const engine::RectLayout::Placement at = engine::RectLayout::placementOf(obj);
    // Multiplying by (0, 0, 1) picks out the matrix's translation, which is the object's own
    // origin in canvas units; the canvas then turns it into pixels.
    pixel = canvas->canvasToPixel(glm::vec2(at.toCanvas * glm::vec3(0.0f, 0.0f, 1.0f)));
    return true;
}

glm::vec3 Helper::RisingArcCentre(glm::vec3 start, glm::vec3 end) {
    // Lowering the centre makes the path bow upward. For start (0, 0, 0) and end (4, 0, 0) it is
    // (2, -1, 0), and the offset turns from (-2, 1, 0) to (2, 1, 0), passing about (2, 1.24, 0)
    // halfway.
    return (start + end) * 0.5f - glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Helper::RisingArcStartOffset(glm::vec3 start, glm::vec3 end) { return start - RisingArcCentre(start, end); }

glm::vec3 Helper::RisingArcPoint(glm::vec3 start, glm::vec3 end, glm::vec3 startOffset, float t) {
    // The interpolation lands on end only up to rounding; a finished flight must sit exactly on it.
    if (t >= 1.0f) return end;
    // Uses the current end, while startOffset keeps the one from take-off: if the end moves by 2,
    // the centre moves by 1 and carries the arc along.
    const glm::vec3 centre = RisingArcCentre(start, end);
    return centre + engine::angles::slerpVector(startOffset, end - centre, t);
}

}  // namespace game
