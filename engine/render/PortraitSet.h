#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/TemplateRef.h"

namespace engine {

// Scene data asking for pictures of models (cards on panels): each entry's portrait is
// requested when the component is created, under its name in the ImageStore, so an Image can show
// it by that name. Headless the pictures stay clear placeholders.
class PortraitSet : public Component {
public:
    // One picture: which model, under which name, how many pixels on a side.
    struct Portrait {
        TemplateRef model;
        std::string name;
        int size = 256;
        void describe(FieldVisitor& v);  // its fields, for scene files
    };

    std::vector<Portrait> portraits;  // the pictures to make

    void describe(FieldVisitor& v) override;

protected:
    void onCreate() override;
};

}  // namespace engine
