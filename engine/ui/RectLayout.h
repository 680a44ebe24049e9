#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/CanvasRect.h"

namespace engine {

class Canvas;
class SceneObject;

// The rectangle of an interface element inside its parent's rectangle. Anchors are fractions (0..1)
// of the parent rect; the pivot is a fraction of its own rect; anchoredPosition (canvas units, y up)
// moves the pivot from its anchor point; sizeDelta is the size beyond the anchors' span. The object's
// local scale (x, y) and rotation about z apply around the pivot. With shrinkToFit on, the element
// is also scaled down evenly (never up) until it fits its parent's rect less fitMargin on every side,
// so a dialog made for a tall screen still fits a wide, low one; the factor carries to its children.
// With a keep-clear area (clearSize above zero) the element is laid out, as though it were its parent,
// in the room its parent's rect leaves above that area, left of it or right of it: the one it fits
// best, needing the least shrinking (the earlier of those on a tie). The area is sized in fractions of
// the parent's height, because what a perspective view shows at a fixed distance keeps its size in
// proportion to the view's height however wide the view is.
class RectLayout : public Component {
public:
    glm::vec2 anchorMin{0.5f};          // lower-left anchor, fraction of the parent rect
    glm::vec2 anchorMax{0.5f};          // upper-right anchor, fraction of the parent rect
    glm::vec2 pivot{0.5f};              // fraction of its own rect it is placed and turned by
    glm::vec2 anchoredPosition{0.0f};   // pivot's offset from its anchor point, canvas units
    glm::vec2 sizeDelta{100.0f};        // size minus the anchors' span, canvas units
    bool shrinkToFit = false;           // scale down evenly to fit inside the parent's rect
    glm::vec2 fitMargin{0.0f};          // room kept free on the left and right (x), top and bottom (y)
    glm::vec2 clearCentre{0.5f};        // middle of the area to keep clear, fraction of the parent rect
    glm::vec2 clearSize{0.0f};          // size of that area, fractions of the parent's height (0: none)

    // A rect in an element's own units (origin at its pivot) and how those units map to canvas units.
    struct Placement {
        CanvasRect rect;
        glm::mat3 toCanvas{1.0f};
    };

    void describe(FieldVisitor& v) override;

    // Where `object` lies, worked out now from its parents up to its canvas. An object without a
    // RectLayout takes its parent's placement; the canvas itself gives its root rect.
    static Placement placementOf(const SceneObject& object);
    // This element laid out inside a parent placed at `parent`.
    Placement placeIn(const Placement& parent) const;
    // The part of a parent rect (the parent's own units) the element is laid out in: the whole of it, or
    // the room chosen beside the keep-clear area.
    CanvasRect roomIn(const CanvasRect& parent) const;

    Placement placement() const;                 // placementOf(its object)
    CanvasRect rect() const;                     // its own rect, own units, origin at the pivot
    std::array<glm::vec2, 4> canvasCorners() const;  // corners in canvas units: bl, br, tr, tl
    CanvasRect canvasRect() const;               // bounding rect of those corners, canvas units
    CanvasRect screenRect() const;               // bounding rect on the screen, pixels
    Canvas* canvas() const;                      // the canvas it belongs to, or null
    void stretch();                              // anchors to the parent's corners, no offset: fills it
    // Where its pivot is on the screen, pixels (screen canvases; world canvases through the main camera).
    glm::vec2 pivotPixel() const;
    // Moves anchoredPosition so that the pivot lands on `pixel`; false (nothing moved) off any canvas or
    // when its parent is scaled to nothing.
    bool placePivotAtPixel(const glm::vec2& pixel);
    // The anchoredPosition that would put the pivot on `pixel`, for tweens; the current one when there is none.
    glm::vec2 anchoredPositionForPixel(const glm::vec2& pixel) const;

private:
    float fitIn(const CanvasRect& room) const;  // how far it must shrink (1: not at all) to fit into `room`
};

}  // namespace engine
