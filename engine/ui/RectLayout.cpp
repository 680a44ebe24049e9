/*
 * Finds where an element lies by climbing to its canvas and combining one matrix per level on the
 * way back down. placementOf does the climbing and placeIn a single level, with roomIn and fitIn
 * choosing the area and the shrink factor. Nothing is cached, so each query repeats the walk and
 * reflects the current fields of the ancestors. The other queries map the result to canvas units
 * or pixels, or work back from a pixel to an offset.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectLayout::describe(FieldVisitor& v) {
    v.field("anchorMin", anchorMin);
    v.field("anchorMax", anchorMax);
    v.field("pivot", pivot);
    v.field("anchoredPosition", anchoredPosition);
    v.field("sizeDelta", sizeDelta);
    v.field("shrinkToFit", shrinkToFit);
    v.field("fitMargin", fitMargin);
    v.field("clearCentre", clearCentre);
    v.field("clearSize", clearSize);
}

RectLayout::Placement RectLayout::placementOf(const SceneObject& object) {
    // Testing for a canvas first ends the climb there, even if that object also has a RectLayout
    // or a parent.
    if (const Canvas* c = object.getComponent<Canvas>()) return {c->rootRect(), glm::mat3(1.0f)};
    Placement parent;
    if (const Transform* p = object.transform().parent()) parent = placementOf(p->object());
    if (const RectLayout* own = object.getComponent<RectLayout>()) return own->placeIn(parent);
    return parent;
}

// The object's own scale is not counted. A 400 by 600 element in an 800 by 480 room with margins
// of 20 has 760 by 440 free, so the factor is 440 / 600, about 0.73.
float RectLayout::fitIn(const CanvasRect& room) const {
    const glm::vec2 size = room.at(anchorMax) - room.at(anchorMin) + sizeDelta;
    if (size.x <= 0.0f || size.y <= 0.0f) return 1.0f;
    const glm::vec2 free = glm::max(room.size() - 2.0f * fitMargin, glm::vec2(0.0f));
    return std::min({1.0f, free.x / size.x, free.y / size.y});
}

CanvasRect RectLayout::roomIn(const CanvasRect& parent) const {
    if (clearSize.x <= 0.0f || clearSize.y <= 0.0f) return parent;
    const glm::vec2 centre = parent.at(clearCentre);
    // Both axes use the height: in a 1600 by 900 parent, a clearSize of 0.5 by 0.5 covers 450 by
    // 450 units.
    const glm::vec2 half = clearSize * parent.size().y * 0.5f;
    // Clamping keeps the rooms from getting a negative size when the area reaches past the
    // parent's edges.
    const glm::vec2 lo = glm::clamp(centre - half, parent.min, parent.max);
    const glm::vec2 hi = glm::clamp(centre + half, parent.min, parent.max);
    const CanvasRect rooms[] = {{{parent.min.x, hi.y}, parent.max},
                                {parent.min, {lo.x, parent.max.y}},
                                {{hi.x, parent.min.y}, parent.max}};
    // Another room must beat the earlier ones by more than rounding, so a tie keeps the earlier room and
    // the choice does not flicker between equal sides.
    const CanvasRect* best = &rooms[0];
    float bestFit = fitIn(*best);
    for (const CanvasRect& room : rooms) {
        const float fit = fitIn(room);
        if (fit > bestFit + 1e-4f) {
            best = &room;
            bestFit = fit;
        }
    }
    return *best;
}

RectLayout::Placement RectLayout::placeIn(const Placement& parent) const {
    const CanvasRect room = roomIn(parent.rect);
    const glm::vec2 lo = room.at(anchorMin);
    const glm::vec2 hi = room.at(anchorMax);
    const glm::vec2 size = hi - lo + sizeDelta;
    // The pivot fraction also picks the point within the anchors' span that the offset starts
    // from.
    const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;

    // The object's turn about z, read from where its x axis ends up, and its scale in x and y.
    const Transform& t = transform();
    const glm::vec3 xAxis = t.localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    glm::vec2 dir(xAxis.x, xAxis.y);
    const float len = glm::length(dir);
    // An x axis turned to point along z has no direction in the plane, so the element is then
    // treated as unturned.
    dir = len > 1e-6f ? dir / len : glm::vec2(1.0f, 0.0f);
    glm::vec3 s = t.localScale();
    if (shrinkToFit) {
        const float fit = fitIn(room);
        s.x *= fit;
        s.y *= fit;
    }

    // The columns are the scaled x axis, the y axis a quarter turn anticlockwise from it, and the
    // pivot's position in the parent.
    glm::mat3 local(1.0f);
    local[0] = glm::vec3(dir * s.x, 0.0f);
    local[1] = glm::vec3(glm::vec2(-dir.y, dir.x) * s.y, 0.0f);
    local[2] = glm::vec3(pivotAt, 1.0f);

    Placement out;
    // The rect keeps its unscaled size because the matrix carries the scale. A 200 by 100 element
    // with a centred pivot spans (-100, -50) to (100, 50).
    out.rect = {-pivot * size, (glm::vec2(1.0f) - pivot) * size};
    out.toCanvas = parent.toCanvas * local;
    return out;
}

RectLayout::Placement RectLayout::placement() const { return placementOf(object()); }

CanvasRect RectLayout::rect() const { return placement().rect; }

std::array<glm::vec2, 4> RectLayout::canvasCorners() const {
    const Placement p = placement();
    const glm::vec2 local[4] = {p.rect.min, {p.rect.max.x, p.rect.min.y}, p.rect.max, {p.rect.min.x, p.rect.max.y}};
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(p.toCanvas * glm::vec3(local[i], 1.0f));
    return out;
}

CanvasRect RectLayout::canvasRect() const {
    const auto c = canvasCorners();
    CanvasRect r{c[0], c[0]};
    for (const glm::vec2& p : c) r = r.united({p, p});
    return r;
}

CanvasRect RectLayout::screenRect() const {
    const Canvas* cv = canvas();
    const auto c = canvasCorners();
    if (!cv) return {c[0], c[0]};
    const glm::vec2 first = cv->canvasToPixel(c[0]);
    CanvasRect r{first, first};
    for (const glm::vec2& p : c) {
        const glm::vec2 px = cv->canvasToPixel(p);
        r = r.united({px, px});
    }
    return r;
}

glm::vec2 RectLayout::pivotPixel() const {
    const Placement p = placement();
    // The pivot is the origin of the element's own units, so mapping (0, 0) finds it.
    const glm::vec2 atCanvas(p.toCanvas * glm::vec3(0.0f, 0.0f, 1.0f));
    const Canvas* cv = canvas();
    return cv ? cv->canvasToPixel(atCanvas) : atCanvas;
}

glm::vec2 RectLayout::anchoredPositionForPixel(const glm::vec2& pixel) const {
    const Canvas* cv = canvas();
    glm::vec2 atCanvas;
    if (!cv || !cv->pixelToCanvas(pixel, atCanvas)) return anchoredPosition;
    Placement parent;
    if (const Transform* pt = transform().parent()) parent = placementOf(pt->object());
    // The pivot sits at parent.toCanvas * (anchor point + anchoredPosition): solve for the offset.
    const float det = glm::determinant(glm::mat2(parent.toCanvas));
    if (std::abs(det) < 1e-9f) return anchoredPosition;
    const glm::vec2 inParent(glm::inverse(parent.toCanvas) * glm::vec3(atCanvas, 1.0f));
    // This must match the room and anchor sums in placeIn, or the pivot would miss the pixel. The
    // room does not depend on anchoredPosition, so applying the result leaves it unchanged.
    const CanvasRect room = roomIn(parent.rect);
    const glm::vec2 lo = room.at(anchorMin);
    const glm::vec2 hi = room.at(anchorMax);
    return inParent - (lo + (hi - lo) * pivot);
}

bool RectLayout::placePivotAtPixel(const glm::vec2& pixel) {
    const Canvas* cv = canvas();
    glm::vec2 atCanvas;
    if (!cv || !cv->pixelToCanvas(pixel, atCanvas)) return false;
    Placement parent;
    if (const Transform* pt = transform().parent()) parent = placementOf(pt->object());
    // Checked here too because anchoredPositionForPixel answers a flattened parent with the
    // current offset, which looks the same as a valid result.
    if (std::abs(glm::determinant(glm::mat2(parent.toCanvas))) < 1e-9f) return false;
    anchoredPosition = anchoredPositionForPixel(pixel);
    return true;
}

Canvas* RectLayout::canvas() const { return object().getComponentInParent<Canvas>(); }

void RectLayout::stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    anchoredPosition = glm::vec2(0.0f);
    sizeDelta = glm::vec2(0.0f);
}

}  // namespace engine
