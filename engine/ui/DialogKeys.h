#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

namespace engine {

// Marks an open dialog's keyboard answers: Enter presses its default button, Esc its cancel button.
// Only the topmost open dialog (the one drawn last) answers.
class DialogKeys : public Component {
public:
    Ref<Button> defaultButton;  // pressed by Enter
    Ref<Button> cancelButton;   // pressed by Esc

    void describe(FieldVisitor& v) override;
};

}  // namespace engine
