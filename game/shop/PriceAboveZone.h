#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Canvas.h"

namespace engine {
class Volume;
}

namespace game {

// A buy zone's price lies on its pad, where the cowboy covers it as soon as he steps on to pay. While
// a "Player" stands on the zone the price canvas stands up instead: above the zone's far side, facing
// the camera and drawn over the level, so the count-down stays in sight; it lies back down when he
// steps off or the zone is switched off.
class PriceAboveZone : public engine::Component {
public:
    engine::Ref<engine::Canvas> priceCanvas;        // the price's world canvas, lying on the pad
    glm::vec3 raisedPosition{-2.2f, 3.0f, 0.0f};   // its place while he stands on the zone, in its parent's space
    float raisedScale = 0.7f;                       // its size then, against the size it lies at

    void describe(engine::FieldVisitor& v) override;

    bool IsRaised() const { return raised_; }  // the price stands above the zone now

protected:
    void onCreate() override;
    void onDisable() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

private:
    void Raise(bool up);  // stands the price up above the zone, or lays it back on the pad

    // The canvas as the pad holds it.
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale_{1.0f};
    bool restFaces_ = false;
    bool restDepthTest_ = true;
    int playersOn_ = 0;  // "Player" volumes inside the zone's volume
    bool raised_ = false;
};

}  // namespace game
