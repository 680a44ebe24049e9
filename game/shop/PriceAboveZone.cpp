/*
 * Counts the player-tagged volumes inside the zone and switches the price canvas between two
 * poses, raised on entry and laid down when the count returns to zero. The resting pose is read
 * from the canvas at creation, so it must already lie in place by then.
 */
#include "game/shop/PriceAboveZone.h"

#include "engine/physics/Volume.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/core/TagManager.h"

namespace game {

void PriceAboveZone::describe(engine::FieldVisitor& v) {
    v.field("priceCanvas", priceCanvas);
    v.field("raisedPosition", raisedPosition);
    v.field("raisedScale", raisedScale);
}

void PriceAboveZone::onCreate() {
    if (const engine::Canvas* canvas = priceCanvas.get()) {
        const engine::Transform& t = canvas->transform();
        restPosition_ = t.localPosition();
        restRotation_ = t.localRotation();
        restScale_ = t.localScale();
        restFaces_ = canvas->faceCamera;
        restDepthTest_ = canvas->depthTest;
    }
}

void PriceAboveZone::onDisable() {
    // Switching off ends the overlaps without a word: whoever comes next enters afresh.
    playersOn_ = 0;
    Raise(false);
}

void PriceAboveZone::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    ++playersOn_;
    Raise(true);
}

void PriceAboveZone::onTriggerExit(engine::Volume& other) {
    // An exit after onDisable cleared the count must not take it to -1, or the next entry would
    // only reach 0.
    if (!other.object().compareTag(TagManager::PLAYER_TAG) || playersOn_ == 0) return;
    // With two inside, the first to leave takes the count to 1 and the price stays up.
    if (--playersOn_ == 0) Raise(false);
}

void PriceAboveZone::Raise(bool up) {
    raised_ = up;
    engine::Canvas* canvas = priceCanvas.get();
    if (!canvas) return;
    engine::Transform& t = canvas->transform();
    t.setLocalPosition(up ? raisedPosition : restPosition_);
    t.setLocalRotation(restRotation_);
    t.setLocalScale(up ? restScale_ * raisedScale : restScale_);
    canvas->faceCamera = up || restFaces_;
    canvas->depthTest = !up && restDepthTest_;
}

}  // namespace game
