#pragma once

#include <string>
#include <string_view>

#include "engine/render/DrawList.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/Graphic.h"

namespace engine {

// How much of an image shows: all of it, or a part growing with fillAmount.
enum class FillMethod { None, Vertical, Horizontal, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::string_view names[] = {"None", "Vertical", "Horizontal", "Radial360"};
};

// A picture (by its name in the ImageStore) or a plain colour filling the element's rect. Filled
// images show a part: vertical grows from the bottom, horizontal from the left, radial sweeps
// clockwise from the top; `fillFromEnd` turns each around (from the top, from the right, anticlockwise).
class Image : public Graphic {
public:
    std::string sprite;                          // picture name; empty draws the plain colour
    FillMethod fillMethod = FillMethod::None;    // none shows the whole image
    float fillAmount = 1.0f;                     // 0..1 of the image shown when filled
    bool fillFromEnd = false;                    // start the fill at the other side (or anticlockwise)
    bool preserveAspect = false;                 // fit the picture inside the rect without stretching

    void describe(FieldVisitor& v) override;
    void paint(UiPainter& painter) override;

    // The part of `rect` the picture covers (letterboxed when preserveAspect is on).
    CanvasRect pictureRect(const CanvasRect& rect) const;

private:
    TextureId texture();
    void paintRadial(UiPainter& painter, TextureId texture, const CanvasRect& r, float amount);

    std::string cachedSprite_;
    TextureId cachedTexture_ = 0;
};

}  // namespace engine
