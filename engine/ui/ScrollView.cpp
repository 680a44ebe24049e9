/*
 * Scrolls a content rect inside a viewport by shifting the content's anchored position. The scroll
 * amount is not stored: measure() derives offset and range from the two placements on each call.
 * Jumps, drags, glides and range corrections all end in setOffset(), which clamps to the range and
 * moves the content by the difference. Only a glide keeps state between frames; onTick() advances
 * it, and a jump or a drag ends it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Bounding rect of an element in the viewport's own units.
CanvasRect inView(const RectLayout::Placement& view, const RectLayout::Placement& element) {
    // Element units go to canvas units, then back through the viewport's inverse, so the caller
    // must have checked that the viewport's matrix is invertible.
    const glm::mat3 toView = glm::inverse(view.toCanvas) * element.toCanvas;
    const CanvasRect& r = element.rect;
    const glm::vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const glm::vec2 first(toView * glm::vec3(corners[0], 1.0f));
    // Seeded with a real corner, so the box is not stretched to a point outside the element.
    CanvasRect out{first, first};
    for (const glm::vec2& c : corners) {
        const glm::vec2 p(toView * glm::vec3(c, 1.0f));
        out = out.united({p, p});
    }
    return out;
}

bool invertible(const glm::mat3& m) { return std::abs(glm::determinant(m)) > 1e-12f; }
}  // namespace

void ScrollView::describe(FieldVisitor& v) { v.field("content", content); }

bool ScrollView::measure(float& offset, float& range) const {
    const RectLayout* c = content.get();
    if (!c) return false;
    const RectLayout::Placement view = RectLayout::placementOf(object());
    if (!invertible(view.toCanvas)) return false;
    const CanvasRect cr = inView(view, c->placement());
    // Measured between top edges: a content top at 130 over a viewport top at 100 gives offset 30.
    // A 500 high content in a 200 high viewport has range 300.
    offset = cr.max.y - view.rect.max.y;
    range = std::max(0.0f, cr.size().y - view.rect.size().y);
    return true;
}

float ScrollView::scrollRange() const {
    float offset = 0.0f, range = 0.0f;
    // A failed measure() leaves both values untouched, so the answer is then 0.
    measure(offset, range);
    return range;
}

float ScrollView::scrollOffset() const {
    float offset = 0.0f, range = 0.0f;
    measure(offset, range);
    return offset;
}

float ScrollView::verticalNormalizedPosition() const {
    float offset = 0.0f, range = 0.0f;
    // Content that fits the viewport counts as being at the top, which also avoids dividing by
    // zero.
    if (!measure(offset, range) || range <= 0.0f) return 1.0f;
    return std::clamp(1.0f - offset / range, 0.0f, 1.0f);
}

void ScrollView::setOffset(float target) {
    float offset = 0.0f, range = 0.0f;
    RectLayout* c = content.get();
    if (!c || !measure(offset, range)) return;
    target = std::clamp(target, 0.0f, range);
    const float delta = target - offset;
    if (delta == 0.0f) return;
    // The move is along the viewport's up; the content's anchored position is in its parent's units.
    const RectLayout::Placement view = RectLayout::placementOf(object());
    RectLayout::Placement parent;
    if (const Transform* p = c->transform().parent()) parent = RectLayout::placementOf(p->object());
    if (!invertible(parent.toCanvas)) return;
    // The third component is 0, so the matrices turn and scale the move without adding their
    // translation.
    const glm::vec3 canvasMove = view.toCanvas * glm::vec3(0.0f, delta, 0.0f);
    c->anchoredPosition += glm::vec2(glm::inverse(parent.toCanvas) * canvasMove);
}

void ScrollView::setVerticalNormalizedPosition(float position) {
    gliding_ = false;
    setOffset((1.0f - std::clamp(position, 0.0f, 1.0f)) * scrollRange());
}

void ScrollView::scrollToItem(const RectLayout& item, float seconds) {
    float offset = 0.0f, range = 0.0f;
    if (!measure(offset, range)) return;
    const RectLayout::Placement view = RectLayout::placementOf(object());
    const CanvasRect ir = inView(view, item.placement());
    float target = offset;
    // An item above the view needs a smaller offset: sticking out by 30 at offset 100 gives 70.
    // The top is tested first, so an item overhanging both edges shows its top.
    if (ir.max.y > view.rect.max.y) {
        target = offset - (ir.max.y - view.rect.max.y);
    } else if (ir.min.y < view.rect.min.y) {
        target = offset + (view.rect.min.y - ir.min.y);
    }
    target = std::clamp(target, 0.0f, range);
    if (seconds <= 0.0f || target == offset) {
        gliding_ = false;
        setOffset(target);
        return;
    }
    gliding_ = true;
    glideFrom_ = offset;
    glideTo_ = target;
    glideElapsed_ = 0.0f;
    glideDuration_ = seconds;
}

void ScrollView::dragBy(const glm::vec2& canvasDelta) {
    gliding_ = false;
    const RectLayout::Placement view = RectLayout::placementOf(object());
    if (!invertible(view.toCanvas)) return;
    const glm::vec2 local(glm::inverse(view.toCanvas) * glm::vec3(canvasDelta, 0.0f));
    setOffset(scrollOffset() + local.y);
}

void ScrollView::keepInRange() {
    float offset = 0.0f, range = 0.0f;
    // Passing the same offset back is enough, because setOffset() clamps it.
    if (measure(offset, range) && (offset < 0.0f || offset > range)) setOffset(offset);
}

void ScrollView::onTick(float) {
    if (!gliding_) return;
    // Real time, so a list in a pause menu still glides.
    glideElapsed_ += scene().clock().unscaledDeltaTime();
    const float t = glideDuration_ > 0.0f ? std::min(glideElapsed_ / glideDuration_, 1.0f) : 1.0f;
    // Cubic ease-out: halfway through the time, 0.875 of the distance is done.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    setOffset(glideFrom_ + (glideTo_ - glideFrom_) * eased);
    if (t >= 1.0f) gliding_ = false;
}

}  // namespace engine
