#pragma once

#include "engine/fx/LineRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// A guide line: every frame it draws its two-point line from the target anchor to the player anchor.
// Its object is one switch (on or off); the line's drawing is the other (shown or hidden).
class LinePositions : public engine::Component {
public:
    engine::Ref<engine::LineRenderer> line;  // the two-point line it draws
    engine::ObjectRef pos1;                  // the target anchor
    engine::ObjectRef pos2;                  // the player anchor
    float width = 0.0f;                      // the line's width, taken when it starts

    void describe(engine::FieldVisitor& v) override;

    void setDrawn(bool drawn);  // shows or hides the drawing, leaving the object's own switch alone
    bool drawn() const;         // the drawing is shown

protected:
    void onCreate() override;
    void onStart() override;
    void onTick(float dt) override;
};

}  // namespace game
