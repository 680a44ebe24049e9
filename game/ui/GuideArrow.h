#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"

namespace game {

class LinePositions;

// The arrow at the screen's edge: while the goal of the guide line the player follows is out of view,
// it stands where the way to that goal leaves the screen, a margin inside the edges, turned toward the
// goal; while the goal is in view it hides. The line followed is the shown one whose goal is nearest
// the player. It sits on an interface element of a screen canvas, with its picture.
class GuideArrow : public engine::Component {
public:
    engine::Ref<engine::Image> image;  // the arrow picture (pointing up unturned); its own object's unless named
    float margin = 90.0f;              // canvas units between the arrow's centre and the screen's edges

    void describe(engine::FieldVisitor& v) override;

    bool shown() const;                                // the picture is drawn
    engine::ObjectRef goal() const { return goal_; }   // what it points at, as of its last tick; null when hidden
    glm::vec2 direction() const { return direction_; }  // the way it points on the screen, unit, y up

protected:
    void onCreate() override;
    void onTick(float dt) override;

private:
    LinePositions* followed() const;  // the shown guide line whose goal is nearest the player, or null
    void hide();

    engine::ObjectRef goal_;
    glm::vec2 direction_{0.0f, 1.0f};
};

}  // namespace game
