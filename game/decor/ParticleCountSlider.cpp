/*
 * Feeds one fraction, live particles over the system's maximum, to both an image's colour and a
 * slider on each tick.
 */
#include "game/decor/ParticleCountSlider.h"

#include "engine/scene/SceneObject.h"

namespace game {

void ParticleCountSlider::describe(engine::FieldVisitor& v) {
    v.field("gradient", gradient);
    v.field("slider", slider);
    v.field("capacityImage", capacityImage);
    v.field("system", system);
}

void ParticleCountSlider::onTick(float) {
    const engine::ParticleSystem* particles = system.get();
    // A maximum of zero would mean dividing by zero, so the gauge keeps its last reading.
    if (!particles || particles->maxParticles <= 0) return;
    const float fill = static_cast<float>(particles->particleCount()) / static_cast<float>(particles->maxParticles);
    if (engine::Image* image = capacityImage.get()) image->color = gradient.evaluate(fill);
    if (engine::Slider* s = slider.get()) s->setValue(fill);
}

}  // namespace game
