#include "game/core/Helper.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace game {

namespace {

// One pass of the shared step: advances `elapsed` by the frame time of the object's own scene.
float advance(float& elapsed, float duration, const engine::SceneObject& clockOf) {
    elapsed += clockOf.scene().clock().deltaTime();
    return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

// Exact at both ends, unlike start + (end - start) * t, so a finished move sits exactly on its target.
glm::vec3 lerp(const glm::vec3& start, const glm::vec3& end, float t) { return glm::mix(start, end, t); }

}  // namespace

engine::Routine Helper::ScaleChanger(engine::ObjectRef obj, glm::vec3 startScale, glm::vec3 finishScale,
                                     float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        engine::SceneObject* o = obj.get();
        if (!o) co_return;
        const float t = advance(elapsed, duration, *o);
        o->transform().setLocalScale(lerp(startScale, finishScale, t));
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::RotationChanger(engine::ObjectRef obj, glm::vec3 startRotation, glm::vec3 finishRotation,
                                        float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        engine::SceneObject* o = obj.get();
        if (!o) co_return;
        const float t = advance(elapsed, duration, *o);
        o->transform().setEulerAngles(lerp(startRotation, finishRotation, t));
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::MovetoPoint(engine::ObjectRef obj, glm::vec3 stopPosition, float duration) {
    engine::SceneObject* o = obj.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().position();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        o = obj.get();
        if (!o) co_return;
        const float t = advance(elapsed, duration, *o);
        o->transform().setPosition(lerp(start, stopPosition, t));
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::MovetoPoint(engine::Ref<engine::RectLayout> rect, glm::vec2 stopPixel, float duration) {
    engine::RectLayout* r = rect.get();
    if (!r) co_return;
    const glm::vec2 start = r->pivotPixel();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        r = rect.get();
        if (!r) co_return;
        const float t = advance(elapsed, duration, r->object());
        r->placePivotAtPixel(glm::mix(start, stopPixel, t));
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::MovetoMovingObject(engine::ObjectRef movingTransform, engine::ObjectRef target,
                                           float duration) {
    engine::SceneObject* o = movingTransform.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().position();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        o = movingTransform.get();
        engine::SceneObject* goal = target.get();
        if (!o || !goal) co_return;
        const float t = advance(elapsed, duration, *o);
        // The target is read every step, so wherever it has run to, t = 1 lands on it.
        o->transform().setPosition(lerp(start, goal->transform().position(), t));
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::MovetoMovingObjectWithRising(engine::ObjectRef obj, engine::ObjectRef target, float duration,
                                                     glm::vec3 rotation) {
    co_await engine::seconds(0.25f);
    co_await RisingFlight(obj, target, duration, rotation);
}

engine::Routine Helper::RisingFlight(engine::ObjectRef obj, engine::ObjectRef target, float duration,
                                     glm::vec3 rotation, std::function<void(float t)> eachStep) {
    engine::SceneObject* o = obj.get();
    engine::SceneObject* goal = target.get();
    if (!o || !goal) co_return;
    const glm::vec3 start = o->transform().position();
    const glm::vec3 startOffset = RisingArcStartOffset(start, goal->transform().position());
    const glm::quat fromRotation = o->transform().localRotation();
    const glm::quat toRotation = engine::angles::fromEuler(rotation);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        o = obj.get();
        goal = target.get();
        if (!o || !goal) co_return;
        const float t = advance(elapsed, duration, *o);
        o->transform().setPosition(RisingArcPoint(start, goal->transform().position(), startOffset, t));
        o->transform().setLocalRotation(glm::slerp(fromRotation, toRotation, t));
        if (eachStep) eachStep(t);
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::MovetoPointWithRising(engine::ObjectRef obj, glm::vec3 jumpPoint, float duration) {
    engine::SceneObject* o = obj.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().position();
    const glm::vec3 startOffset = RisingArcStartOffset(start, jumpPoint);
    float elapsed = 0.0f;
    while (elapsed < duration) {
        o = obj.get();
        if (!o) co_return;
        const float t = advance(elapsed, duration, *o);
        o->transform().setPosition(RisingArcPoint(start, jumpPoint, startOffset, t));
        co_await engine::nextFrame();
    }
}

engine::Routine Helper::FadeIn(glm::vec3 targetSize, engine::ObjectRef parent, float duration) {
    co_await engine::seconds(0.3f);
    // The child count is read afresh for every child: the panel may gain or lose items meanwhile.
    for (std::size_t i = 0;; ++i) {
        engine::SceneObject* p = parent.get();
        if (!p) co_return;
        const std::size_t count = p->transform().childCount();
        if (i >= count) co_return;
        const engine::ObjectRef child(&p->transform().child(count - 1 - i).object());
        if (!child) co_return;
        const glm::vec3 start = child->transform().localScale();
        float elapsed = 0.0f;
        while (elapsed < duration) {
            engine::SceneObject* c = child.get();
            if (!c || !parent) co_return;
            const float t = advance(elapsed, duration, *c);
            c->transform().setLocalScale(lerp(start, targetSize, t));
            co_await engine::nextFrame();
        }
        co_await engine::seconds(0.1f);
    }
}

engine::Routine Helper::FadeInForOne(glm::vec3 targetSize, engine::ObjectRef obj, float duration) {
    co_await engine::seconds(0.1f);
    engine::SceneObject* o = obj.get();
    if (!o) co_return;
    const glm::vec3 start = o->transform().localScale();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        o = obj.get();
        if (!o) co_return;
        const float t = advance(elapsed, duration, *o);
        o->transform().setLocalScale(lerp(start, targetSize, t));
        co_await engine::nextFrame();
    }
}

bool Helper::InterfacePixel(const engine::SceneObject& obj, glm::vec2& pixel) {
    const engine::Canvas* canvas = obj.getComponentInParent<engine::Canvas>();
    if (!canvas) return false;
    if (const engine::RectLayout* rect = obj.getComponent<engine::RectLayout>()) {
        pixel = rect->pivotPixel();
        return true;
    }
    const engine::RectLayout::Placement at = engine::RectLayout::placementOf(obj);
    pixel = canvas->canvasToPixel(glm::vec2(at.toCanvas * glm::vec3(0.0f, 0.0f, 1.0f)));
    return true;
}

glm::vec3 Helper::RisingArcCentre(glm::vec3 start, glm::vec3 end) {
    return (start + end) * 0.5f - glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 Helper::RisingArcStartOffset(glm::vec3 start, glm::vec3 end) { return start - RisingArcCentre(start, end); }

glm::vec3 Helper::RisingArcPoint(glm::vec3 start, glm::vec3 end, glm::vec3 startOffset, float t) {
    // The interpolation lands on end only up to rounding; a finished flight must sit exactly on it.
    if (t >= 1.0f) return end;
    const glm::vec3 centre = RisingArcCentre(start, end);
    return centre + engine::angles::slerpVector(startOffset, end - centre, t);
}

}  // namespace game
