#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace game {

// Keeps a label (the stack-full "MAX") just above the carried stack as the main camera sees it: over
// the highest point of any carried animal on the screen, `clearance` metres further up the view, so it
// rises and falls with the stack and no animal stands in front of it. It moves only while it shows.
class StackTopLabel : public engine::Component {
public:
    float clearance = 0.2f;  // metres up the view between the stack's top and the label's anchor

    void describe(engine::FieldVisitor& v) override;

    // Where the label's anchor belongs for the stack as it stands; false when nothing is carried.
    bool AnchorAboveStack(glm::vec3& anchor) const;

protected:
    void onCreate() override;
    void onTick(float dt) override;

private:
    glm::vec3 restPosition_{0.0f};  // its local place while the stack is empty
};

}  // namespace game
