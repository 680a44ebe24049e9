/*
 * Walks the children each tick, skipping inactive or destroyed ones and those without a
 * RectLayout, with a running offset that places each child and ends as this element's own height.
 */
#include "engine/ui/ListLayout.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectLayout.h"

namespace engine {

void ListLayout::describe(FieldVisitor& v) { v.field("spacing", spacing); }

void ListLayout::onTick(float) { arrange(); }

void ListLayout::arrange() {
    float y = 0.0f;
    bool first = true;
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        SceneObject& child = transform().child(i).object();
        if (!child.activeSelf() || child.destroyed()) continue;
        RectLayout* rect = child.getComponent<RectLayout>();
        if (!rect) continue;
        if (!first) y += spacing;
        first = false;
        rect->anchorMin = {0.0f, 1.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->pivot = {0.5f, 1.0f};
        rect->sizeDelta.x = 0.0f;
        // Two children 50 high with a spacing of 10 land at 0 and -60, and the total becomes 110.
        rect->anchoredPosition = {0.0f, -y};
        y += rect->sizeDelta.y;
    }
    if (RectLayout* own = object().getComponent<RectLayout>()) own->sizeDelta.y = y;
}

}  // namespace engine
