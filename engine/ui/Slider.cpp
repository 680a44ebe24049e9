/*
 * Keeps a number within two limits and mirrors it in the anchors of a fill rect. Both setters go
 * through constrain() and then applyFill(); setValue() also raises the signal when the result
 * differs from the value before.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"

namespace engine {

void Slider::describe(FieldVisitor& v) {
    v.field("minValue", minValue);
    v.field("maxValue", maxValue);
    v.field("wholeNumbers", wholeNumbers);
    v.field("value", value_);
    v.field("direction", direction);
    v.field("invertFill", invertFill);
    v.field("fillRect", fillRect);
}

void Slider::onCreate() {
    value_ = constrain(value_);
    applyFill();
}

float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding may step past a fractional limit, so the result is held to whole numbers inside:
    // with limits 0.4 and 2.6, 2.6 rounds to 3 and comes back to 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

// Read through the limits every time: a scene file or a tween may have moved them since.
float Slider::value() const { return constrain(value_); }

void Slider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
    applyFill();
}

void Slider::setValue(float v) {
    // Read through the current limits: if 8 was stored and the maximum has dropped to 5, setting 5
    // raises nothing.
    const float before = value();
    setValueWithoutNotify(v);
    if (value_ != before) onValueChanged.raise(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Reversed limits work too: from 10 down to 0, the value 7.5 gives 0.25.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

void Slider::applyFill() {
    RectLayout* fill = fillRect.get();
    if (!fill) return;
    const float t = invertFill ? 1.0f - normalizedValue() : normalizedValue();
    switch (direction) {
        case SliderDirection::LeftToRight:
            fill->anchorMin = {0.0f, 0.0f};
            fill->anchorMax = {t, 1.0f};
            break;
        case SliderDirection::RightToLeft:
            fill->anchorMin = {1.0f - t, 0.0f};
            fill->anchorMax = {1.0f, 1.0f};
            break;
        case SliderDirection::BottomToTop:
            fill->anchorMin = {0.0f, 0.0f};
            fill->anchorMax = {1.0f, t};
            break;
        case SliderDirection::TopToBottom:
            fill->anchorMin = {0.0f, 1.0f - t};
            fill->anchorMax = {1.0f, 1.0f};
            break;
    }
}

}  // namespace engine
