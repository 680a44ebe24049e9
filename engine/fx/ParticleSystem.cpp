/*
 * Runs one particle emitter, from its play state to the quads it draws. simulate() ages and moves
 * the live particles, then advances the run and spawns new ones, and last checks whether the stop
 * action is due. Spawning and drawing both go through frame(), which splits the way from emitter
 * to output in two: spawn() applies the first matrix once at birth, draw() applies the second each
 * time. Particles therefore stay in simulation space in between. play() and stop() mainly flip the
 * flags that simulate() reads.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/camera/ScreenPlacement.h"
#include "engine/fx/FxSystem.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// A flat placement (x, y) in three dimensions, z passing through.
glm::mat4 widen(const glm::mat3& m) {
    glm::mat4 out(1.0f);
    out[0] = glm::vec4(m[0].x, m[0].y, 0.0f, 0.0f);
    out[1] = glm::vec4(m[1].x, m[1].y, 0.0f, 0.0f);
    // The translation sits in the third column of a mat3 and has to move to the fourth here;
    // out[2] keeps its identity value.
    out[3] = glm::vec4(m[2].x, m[2].y, 0.0f, 1.0f);
    return out;
}

// Rotation and position only. The object's own scale is left out, so world effects are sized by
// the `scale` field alone.
glm::mat4 pose(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.rotation());
    m[3] = glm::vec4(t.position(), 1.0f);
    return m;
}

// Blends linearly between neighbouring keys and holds the first and last values outside them; an
// empty list gives `none`. Size keys (0, 1) and (1, 0) at t = 0.25 give 1 + (0 - 1) * 0.25 = 0.75.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // The search ends at the first key at or after t, so it depends on time order. Two keys
        // sharing a time make a jump: that exact time takes the earlier one, later times blend on
        // from the second.
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
        }
    }
    return get(keys.back());
}
}  // namespace

// Where particles are kept and drawn for this frame.
struct ParticleSystem::Frame {
    glm::mat4 emitter{1.0f};  // emitter's local space to simulation space
    glm::mat4 output{1.0f};   // simulation space to what the batch holds (world metres or pixels)
    glm::vec3 down{0.0f, -1.0f, 0.0f};  // gravity's direction in simulation space
    bool screen = false;
    int layer = 0;
};

void ParticleSystem::Burst::describe(FieldVisitor& v) {
    v.field("time", time);
    v.field("count", count);
}

void ParticleSystem::ColorKey::describe(FieldVisitor& v) {
    v.field("time", time);
    v.field("color", color);
}

void ParticleSystem::SizeKey::describe(FieldVisitor& v) {
    v.field("time", time);
    v.field("size", size);
}

void ParticleSystem::describe(FieldVisitor& v) {
    v.field("duration", duration);
    v.field("looping", looping);
    v.field("playOnEnable", playOnEnable);
    v.field("rateOverTime", rateOverTime);
    v.field("bursts", bursts);
    v.field("maxParticles", maxParticles);
    v.field("startLifetime", startLifetime);
    v.field("startSpeed", startSpeed);
    v.field("startSize", startSize);
    v.field("startColorA", startColorA);
    v.field("startColorB", startColorB);
    v.field("gravity", gravity);
    v.field("colorOverLifetime", colorOverLifetime);
    v.field("sizeOverLifetime", sizeOverLifetime);
    v.field("shape", shape);
    v.field("shapeRadius", shapeRadius);
    v.field("coneAngle", coneAngle);
    v.field("boxSize", boxSize);
    v.field("simulationSpace", simulationSpace);
    v.field("stopAction", stopAction);
    v.field("scale", scale);
    v.field("texture", texture);
    v.field("depthTest", depthTest);
    v.field("useUnscaledTime", useUnscaledTime);
}

// emitting_ has to be false before play(), which returns early during a run and would not rewind
// the clock.
void ParticleSystem::onEnable() {
    scene().system<FxSystem>().add(*this);
    particles_.clear();
    emitting_ = false;
    played_ = false;
    if (playOnEnable) play();
}

// Dropping played_ here means that being switched off does not count as finishing, so no stop
// action follows from it.
void ParticleSystem::onDisable() {
    if (FxSystem* fx = scene().findSystem<FxSystem>()) fx->remove(*this);
    particles_.clear();
    emitting_ = false;
    played_ = false;
}

void ParticleSystem::play() {
    played_ = true;
    // A call during a run does not rewind it. After stop() a new run starts, even while older
    // particles are still alive.
    if (emitting_) return;
    emitting_ = true;
    time_ = 0.0f;
    pending_ = 0.0f;
}

// played_ stays set, so the stop action still follows in the first simulate() that finds no
// particle left.
void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

// Does not end the run: if one is under way, emission carries on.
void ParticleSystem::clear() { particles_.clear(); }

ParticleSystem::Frame ParticleSystem::frame() const {
    Frame f;
    const ScreenPlacement* placement = object().getComponentInParent<ScreenPlacement>();
    // Screen placement takes precedence over the world transform. Gravity keeps its default (0,
    // -1, 0) in this branch, in both simulation spaces.
    if (placement && placement->placesOnScreen()) {
        f.screen = true;
        f.layer = placement->effectLayer();
        const glm::mat4 element = widen(placement->elementToUnits(object()));
        const glm::mat4 pixels = widen(placement->unitsToPixels());
        if (simulationSpace == SimulationSpace::World) {
            f.emitter = element;
            f.output = pixels;
        } else {
            // Applied right to left: element space to canvas units, then to pixels. Live particles
            // thus follow the element when it moves.
            f.output = pixels * element;
        }
        return f;
    }
    const glm::mat4 p = pose(transform());
    if (simulationSpace == SimulationSpace::World) {
        f.emitter = p;
    } else {
        f.output = p;
        // Stored velocities turn with the object, so world down is rotated back into its space.
        // For an object rolled 180 degrees about z, down becomes (0, 1, 0).
        f.down = glm::inverse(transform().rotation()) * glm::vec3(0.0f, -1.0f, 0.0f);
    }
    return f;
}

void ParticleSystem::spawn(const Frame& f) {
    // At the cap new particles are dropped rather than replacing old ones.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& rng = scene().effectsRandom();
    glm::vec3 pos(0.0f);
    glm::vec3 dir(0.0f, 1.0f, 0.0f);
    switch (shape) {
        case EmitShape::Sphere: {
            const glm::vec3 u = rng.insideUnitSphere();
            pos = u * shapeRadius;
            const float len = glm::length(u);
            // Close to the centre u has no dependable direction, so up stands in for a division by
            // almost zero.
            dir = len > 1e-4f ? u / len : glm::vec3(0.0f, 1.0f, 0.0f);
            break;
        }
        case EmitShape::Cone: {
            // The further out on the base a particle starts, the more it leans: a cone of paths.
            const glm::vec2 u = rng.insideUnitCircle();
            pos = glm::vec3(u.x, 0.0f, u.y) * shapeRadius;
            // The tangent grows without bound towards 90 degrees, hence the limit of 89. At 45
            // degrees spread is 1, so a particle at the rim leans 45 degrees and one at the centre
            // goes straight up.
            const float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
            dir = glm::normalize(glm::vec3(u.x * spread, 1.0f, u.y * spread));
            break;
        }
        case EmitShape::Box:
            pos = glm::vec3(rng.range(-0.5f, 0.5f), rng.range(-0.5f, 0.5f), rng.range(-0.5f, 0.5f)) * boxSize;
            break;
    }
    Particle p;
    // The floor keeps colorOf() and sizeOf() from dividing by zero.
    p.lifetime = std::max(rng.range(startLifetime.x, startLifetime.y), 1e-3f);
    const float speed = rng.range(startSpeed.x, startSpeed.y) * scale;
    p.size = rng.range(startSize.x, startSize.y) * scale;
    p.color = glm::mix(startColorA, startColorB, rng.value());
    // With w = 1 the emitter's translation applies to the position; w = 0 below keeps it out of
    // the velocity.
    p.position = glm::vec3(f.emitter * glm::vec4(pos * scale, 1.0f));
    p.velocity = glm::vec3(f.emitter * glm::vec4(dir * speed, 0.0f));
    particles_.push_back(p);
}

// Works outside a run too. It leaves played_ alone, so these particles do not bring on the stop
// action by themselves.
void ParticleSystem::emit(int count) {
    const Frame f = frame();
    for (int i = 0; i < count; ++i) spawn(f);
}

void ParticleSystem::simulate(float stageDt) {
    const float dt = std::max(useUnscaledTime ? scene().clock().unscaledDeltaTime() : stageDt, 0.0f);
    const Frame f = frame();
    const glm::vec3 pull = f.down * (kGravity * gravity * scale * dt);
    // Runs before emission, so particles born in this step keep age 0 and their starting position
    // until the next one.
    std::erase_if(particles_, [dt](Particle& p) {
        p.age += dt;
        return p.age >= p.lifetime;
    });
    for (Particle& p : particles_) {
        // Velocity is updated first and the new value moves the particle in the same step.
        p.velocity += pull;
        p.position += p.velocity * dt;
    }

    // The run, cut at its end so bursts of the next loop fire in the right step.
    const float length = std::max(duration, 1e-3f);
    float remaining = dt;
    while (emitting_ && remaining > 0.0f) {
        // A step that ends within a hair of the run's end finishes the run exactly, so rounding in
        // the frame times never fires the next loop's opening burst a frame early.
        float step = length - time_;
        if (remaining < step - 1e-5f) {
            step = remaining;
        } else {
            remaining = step;
        }
        const float from = time_;
        const float to = time_ + step;
        for (const Burst& b : bursts) {
            // The half-open range makes a burst on the boundary between two steps fire once, in
            // the later one, and lets a burst at time 0 fire in a run's first step.
            if (b.time >= from && b.time < to) {
                for (int i = 0; i < b.count; ++i) spawn(f);
            }
        }
        // Only whole particles spawn and the fraction is carried over. At 10 per second, a step of
        // 0.25 s owes 2.5: two appear now, and the next such step makes three.
        pending_ += std::max(rateOverTime, 0.0f) * step;
        while (pending_ >= 1.0f) {
            pending_ -= 1.0f;
            spawn(f);
        }
        time_ = to;
        remaining -= step;
        if (time_ >= length) {
            if (looping) {
                time_ = 0.0f;
            } else {
                emitting_ = false;
            }
        }
    }
    // played_ keeps a system that never played from finishing. This stays last because finish()
    // may switch off or destroy the object.
    if (played_ && !isPlaying()) finish();
}

void ParticleSystem::finish() {
    // Cleared before the action, so the action runs once until play() is called again.
    played_ = false;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            object().setActive(false);
            break;
        case StopAction::Destroy:
            scene().destroy(object());
            break;
    }
}

// Age is taken as a fraction of the particle's own lifetime: a key at 0.5 is reached after 1 s by
// one that lives 2 s.
glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.color * sample(colorOverLifetime, t, glm::vec4(1.0f), [](const ColorKey& k) { return k.color; });
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * sample(sizeOverLifetime, t, 1.0f, [](const SizeKey& k) { return k.size; });
}

void ParticleSystem::draw(DrawQueue& queue, const Camera* camera, ImageStore& images) {
    if (particles_.empty()) return;
    const Frame f = frame();
    const TextureId tex = images.find(texture);
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (f.screen) {
        DrawBatch& b = queue.batch(DrawSpace::Screen, tex, f.layer);
        // The length of the x column is the number of pixels per simulation unit whatever the
        // rotation: (3, 4, 0) gives 5. The y scale is not measured, so quads stay square.
        const float perUnit = glm::length(glm::vec3(f.output[0]));
        for (const Particle& p : particles_) {
            const glm::vec2 c(f.output * glm::vec4(p.position, 1.0f));
            const float h = sizeOf(p) * perUnit * 0.5f;
            const glm::vec4 col = colorOf(p);
            const glm::vec2 corner[4] = {c + glm::vec2(-h, -h), c + glm::vec2(h, -h), c + glm::vec2(h, h),
                                         c + glm::vec2(-h, h)};
            DrawQueue::addQuad(b, {glm::vec3(corner[0], 0.0f), uv[0], col}, {glm::vec3(corner[1], 0.0f), uv[1], col},
                               {glm::vec3(corner[2], 0.0f), uv[2], col}, {glm::vec3(corner[3], 0.0f), uv[3], col});
        }
        return;
    }
    // Facing the camera: the quad lies in the camera's right-up plane.
    const glm::vec3 right = camera ? camera->transform().right() : glm::vec3(1, 0, 0);
    const glm::vec3 up = camera ? camera->transform().up() : glm::vec3(0, 1, 0);
    DrawBatch& b = queue.batch(DrawSpace::World, tex, f.layer, depthTest);
    for (const Particle& p : particles_) {
        const glm::vec3 c(f.output * glm::vec4(p.position, 1.0f));
        // Needs no unit factor, unlike the screen branch, because pose() carries no scale.
        const float h = sizeOf(p) * 0.5f;
        const glm::vec4 col = colorOf(p);
        const glm::vec3 r = right * h, u = up * h;
        DrawQueue::addQuad(b, {c - r - u, uv[0], col}, {c + r - u, uv[1], col}, {c + r + u, uv[2], col},
                           {c - r + u, uv[3], col});
    }
}

}  // namespace engine
