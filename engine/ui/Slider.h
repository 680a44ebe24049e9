#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Signal.h"
#include "engine/ui/RectLayout.h"

namespace engine {

// Which way a slider's fill grows as the value rises.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

// A value between minValue and maxValue shown by a fill rect (usually a child with an Image) whose
// anchors span the normalised value of the slider's own rect (or, inverted, what the value lacks of
// the maximum: a countdown drawn as progress).
class Slider : public Component {
public:
    float minValue = 0.0f;                                  // value at an empty fill
    float maxValue = 1.0f;                                  // value at a full fill
    bool wholeNumbers = false;                              // values round to whole numbers
    SliderDirection direction = SliderDirection::LeftToRight;  // the way the fill grows
    bool invertFill = false;  // the fill spans the rest of the range (max − value), growing as the value falls
    Ref<RectLayout> fillRect;                               // the rect that grows with the value
    Signal<float> onValueChanged;                           // raised with the new value when it changes

    void describe(FieldVisitor& v) override;

    float value() const;                     // the current value, within min..max
    void setValue(float value);              // clamps (and rounds); raises onValueChanged if it changed
    void setValueWithoutNotify(float value);  // the same without raising
    float normalizedValue() const;           // 0 at minValue, 1 at maxValue
    void setNormalizedValue(float t);        // setValue at that fraction of the range
    void applyFill();                        // puts the fill rect's anchors on the value (every frame too)

protected:
    void onCreate() override;

private:
    float constrain(float v) const;
    float value_ = 0.0f;
};

}  // namespace engine
