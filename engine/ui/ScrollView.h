#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectLayout.h"

namespace engine {

// A vertical list window: its own rect is the viewport, which clips what is drawn (and tapped) below
// it; `content` is the rect that moves inside. Normalised position 1 shows the top of the content,
// 0 the bottom. A pointer dragging inside scrolls it; scrollToItem glides an item into view.
class ScrollView : public Component {
public:
    Ref<RectLayout> content;  // the rect that scrolls (usually a child anchored at the viewport's top)

    void describe(FieldVisitor& v) override;

    float verticalNormalizedPosition() const;           // 1 at the top, 0 at the bottom
    void setVerticalNormalizedPosition(float position);  // jumps there (stops a glide)
    float scrollRange() const;                          // content height beyond the viewport, own units
    float scrollOffset() const;                         // how far the content has moved up, own units
    // Scrolls the least distance that shows all of `item` (a rect inside the content), over `seconds`
    // of real time (0 jumps), easing out.
    void scrollToItem(const RectLayout& item, float seconds = 0.3f);
    bool isGliding() const { return gliding_; }          // a scrollToItem is still under way
    void dragBy(const glm::vec2& canvasDelta);          // a pointer moved by this much, canvas units
    void keepInRange();                                 // pulls the content back inside its range

protected:
    void onTick(float dt) override;

private:
    void setOffset(float offset);
    bool measure(float& offset, float& range) const;

    bool gliding_ = false;
    float glideFrom_ = 0.0f, glideTo_ = 0.0f, glideElapsed_ = 0.0f, glideDuration_ = 0.0f;
};

}  // namespace engine
