/*
 * Polls the camera director on each tick for the rig that holds the view, takes the text of its
 * active ViewCaption, or else an empty one, and updates label and panel only when that differs
 * from shown_.
 */
#include "game/ui/ViewCaptionBanner.h"

#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraRig.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/ui/ViewCaption.h"

namespace game {

void ViewCaptionBanner::describe(engine::FieldVisitor& v) {
    v.field("panel", panel);
    v.field("label", label);
}

void ViewCaptionBanner::onStart() {
    // shown_ starts empty, so a first tick without a caption would not call show; the panel must
    // be hidden here.
    if (engine::SceneObject* p = panel.get()) p->setActive(false);
}

void ViewCaptionBanner::onTick(float) {
    std::string text;
    const engine::CameraDirector* director = scene().findSystem<engine::CameraDirector>();
    if (const engine::CameraRig* holder = director ? director->activeRig() : nullptr) {
        const ViewCaption* caption = holder->object().getComponent<ViewCaption>();
        if (caption && caption->isActiveAndEnabled()) text = caption->text;
    }
    if (text != shown_) show(text);
}

void ViewCaptionBanner::show(const std::string& text) {
    shown_ = text;
    if (engine::Label* l = label.get()) l->text = text;
    if (engine::SceneObject* p = panel.get()) p->setActive(!text.empty());
}

}  // namespace game
