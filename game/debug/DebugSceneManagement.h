#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"

namespace game {

class DebugController;

// The debug panel's small opening button. It can be dragged out of the way: a press that ends 15
// units or more from where the button stood opens nothing. A tap lists every level of the build as a
// "Level " button that loads it, and opens the panel.
class DebugSceneManagement : public engine::Component {
public:
    engine::TemplateRef buttonPrefab;        // a scene button, with a button and a text in its children
    engine::ObjectRef contentObject;         // the scroll content that receives the buttons
    engine::Ref<DebugController> debugController;  // found in the parents when it starts
    glm::vec2 startPos{0.0f};                // the button's position when pressed, canvas units
    glm::vec2 endPos{0.0f};                  // its position when released, canvas units
    float buttonSpacing = 16.0f;             // canvas units between two scene buttons

    void describe(engine::FieldVisitor& v) override;

    void Clicked();              // the opening button's tap: lists the levels and opens the panel
    void ItemLoadScene(int a);   // loads build index `a`; the interface layer's level follows, unsaved

protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

private:
    void Pressed(glm::vec2 pixel);
    void Dragged(glm::vec2 pixel);
    glm::vec2 Position() const;  // the button's anchored position
    glm::vec2 pressCanvas_{0.0f};  // where the pointer went down, canvas units
};

}  // namespace game
