#pragma once

#include "engine/fx/ColorGradient.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace game {

// A gauge of how full a particle system is: the slider shows its particles alive over its most, and
// the picture takes the gradient's colour at that fill.
class ParticleCountSlider : public engine::Component {
public:
    engine::ColorGradient gradient;             // colour by fill, 0..1
    engine::Ref<engine::Slider> slider;         // the gauge
    engine::Ref<engine::Image> capacityImage;   // tinted by the fill
    engine::Ref<engine::ParticleSystem> system;  // the particles watched

    void describe(engine::FieldVisitor& v) override;

protected:
    void onTick(float dt) override;
};

}  // namespace game
