/*
 * Draws a stored picture, whole or partly filled, into the rect its painter gives. Painting
 * resolves the sprite name to a texture, fits the picture's shape if asked, then emits a cropped
 * quad or, for a radial fill, a fan of triangles. Positions and atlas coordinates are cut by the
 * same fraction, so a partial fill uncovers the picture instead of squashing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiPainter.h"

namespace engine {

void Image::describe(FieldVisitor& v) {
    Graphic::describe(v);
    v.field("sprite", sprite);
    v.field("fillMethod", fillMethod);
    v.field("fillAmount", fillAmount);
    v.field("fillFromEnd", fillFromEnd);
    v.field("preserveAspect", preserveAspect);
}

TextureId Image::texture() {
    // Leaves the cache as it was; a later return to the same name can still use it.
    if (sprite.empty()) return 0;
    // Pictures can be made after the image (portraits come later), so a miss is looked up again.
    if (sprite != cachedSprite_ || cachedTexture_ == 0) {
        cachedSprite_ = sprite;
        cachedTexture_ = scene().system<ImageStore>().find(sprite);
    }
    return cachedTexture_;
}

// Fits the picture inside the rect, centred: a 2:1 picture in a 100 by 100 rect becomes 100 by 50.
// Without a known picture or a positive size it returns the rect unchanged, which also avoids
// dividing by zero.
CanvasRect Image::pictureRect(const CanvasRect& rect) const {
    if (!preserveAspect || sprite.empty()) return rect;
    const ImageStore* store = scene().findSystem<ImageStore>();
    const StoredImage* img = store ? store->get(store->find(sprite)) : nullptr;
    const glm::vec2 size = rect.size();
    if (!img || img->width <= 0 || img->height <= 0 || size.x <= 0.0f || size.y <= 0.0f) return rect;
    const float aspect = static_cast<float>(img->width) / static_cast<float>(img->height);
    glm::vec2 fit = size;
    if (size.x / size.y > aspect) {
        fit.x = size.y * aspect;
    } else {
        fit.y = size.x / aspect;
    }
    const glm::vec2 c = rect.centre();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

void Image::paint(UiPainter& painter) {
    const TextureId tex = texture();
    // A named picture that does not exist (yet) shows nothing rather than a white box.
    if (!sprite.empty() && tex == 0) return;
    const glm::vec4 c = drawColor();
    if (c.w <= 0.0f) return;
    const CanvasRect r = pictureRect(painter.rect());
    // Clamped so that an amount outside 0..1 cannot draw beyond the rect or the picture.
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod != FillMethod::None && amount <= 0.0f) return;
    switch (fillMethod) {
        case FillMethod::None:
            painter.rect(tex, r, {0, 0, 1, 1}, c);
            break;
        case FillMethod::Vertical: {
            const float h = r.size().y * amount;
            if (fillFromEnd) {
                // From the end keeps the top: 0.25 of an 80-high rect draws the upper 20 units
                // with v from 0.75 to 1.
                painter.rect(tex, {{r.min.x, r.max.y - h}, r.max}, {0, 1.0f - amount, 1, 1}, c);
            } else {
                painter.rect(tex, {r.min, {r.max.x, r.min.y + h}}, {0, 0, 1, amount}, c);
            }
            break;
        }
        case FillMethod::Horizontal: {
            const float w = r.size().x * amount;
            if (fillFromEnd) {
                painter.rect(tex, {{r.max.x - w, r.min.y}, r.max}, {1.0f - amount, 0, 1, 1}, c);
            } else {
                painter.rect(tex, {r.min, {r.min.x + w, r.max.y}}, {0, 0, amount, 1}, c);
            }
            break;
        }
        case FillMethod::Radial360:
            paintRadial(painter, tex, r, amount);
            break;
    }
}

void Image::paintRadial(UiPainter& painter, TextureId tex, const CanvasRect& r, float amount) {
    // A full turn would end where it began, so a plain quad does.
    if (amount >= 1.0f) {
        painter.rect(tex, r, {0, 0, 1, 1}, drawColor());
        return;
    }
    // Swept in the rect's own fractions (a square of -1..1), so a quarter always ends at the middle of
    // an edge and an eighth at a corner, whatever the rect's shape.
    const float side = fillFromEnd ? -1.0f : 1.0f;
    // Turns run clockwise from the top, or anticlockwise when `side` is -1. Dividing by the larger
    // component pushes the circle's point out to the square: 0.125 gives (1, 1) and 0.25 gives (1,
    // 0).
    auto edgePoint = [side](float turn) {
        const float a = turn * 2.0f * 3.14159265358979f;
        const glm::vec2 d(side * std::sin(a), std::cos(a));
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    std::vector<glm::vec2> rim;
    rim.push_back(edgePoint(0.0f));
    // Corners already passed join the rim, or a triangle would cut straight across them. An amount
    // of 0.3 gives the top, one corner and the end point, so two triangles.
    for (float corner : {0.125f, 0.375f, 0.625f, 0.875f}) {
        if (corner < amount) rim.push_back(edgePoint(corner));
    }
    rim.push_back(edgePoint(amount));

    const glm::vec2 half = r.size() * 0.5f;
    const glm::vec2 centre = r.centre();
    auto toRect = [&](const glm::vec2& unit) { return centre + unit * half; };
    // Maps -1..1 to 0..1, so the picture stays in place as the sweep grows.
    auto toUv = [](const glm::vec2& unit) { return unit * 0.5f + 0.5f; };
    const glm::vec4 c = drawColor();
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        // Counter-clockwise on the screen whichever way the sweep runs.
        glm::vec2 a = rim[i];
        glm::vec2 b = rim[i + 1];
        if (!fillFromEnd) std::swap(a, b);
        painter.triangle(tex, {toRect({0, 0}), toRect(a), toRect(b)}, {toUv({0, 0}), toUv(a), toUv(b)}, c);
    }
}

}  // namespace engine
