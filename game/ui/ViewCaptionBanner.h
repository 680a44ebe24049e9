#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Label.h"

namespace game {

// Sits with the interface layer and shows the caption of the camera rig that holds the view, for as
// long as it holds it; while the holder carries no caption (the following rig) the banner is hidden.
// It reads the holder rather than being told, so a cut that ends early, or one rig taking over from
// another, can never leave old words up.
class ViewCaptionBanner : public engine::Component {
public:
    engine::ObjectRef panel;           // switched on while a caption shows
    engine::Ref<engine::Label> label;  // takes the caption's words

    void describe(engine::FieldVisitor& v) override;

    const std::string& shown() const { return shown_; }  // the words up now; empty while hidden

protected:
    void onStart() override;
    void onTick(float dt) override;

private:
    void show(const std::string& text);

    std::string shown_;
};

}  // namespace game
