#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

// Sits beside a framing camera rig: the few words the interface shows while that rig holds the view,
// so a cut to a new place says what happened there.
class ViewCaption : public engine::Component {
public:
    std::string text;  // shown while the rig on this object holds the view

    void describe(engine::FieldVisitor& v) override;
};

}  // namespace game
