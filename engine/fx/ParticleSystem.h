#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class DrawQueue;
class ImageStore;

// The volume new particles start in and the way they fly off.
enum class EmitShape { Sphere, Cone, Box };
// Where live particles are kept: moving with the emitter's object, or left where they were born.
enum class SimulationSpace { Local, World };
// What a system does once it has stopped and its last particle has died.
enum class StopAction { None, Disable, Destroy };

template <>
struct EnumNames<EmitShape> {
    static constexpr std::string_view names[] = {"Sphere", "Cone", "Box"};
};
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::string_view names[] = {"Local", "World"};
};
template <>
struct EnumNames<StopAction> {
    static constexpr std::string_view names[] = {"None", "Disable", "Destroy"};
};

// Camera-facing soft dots (or any picture) born at a rate and in bursts, flying, falling, fading.
// The cone opens along the object's +y; the sphere sprays outward; the box sends them up its +y.
// On a screen canvas it draws in the canvas's units, above that canvas's elements; elsewhere in the
// world. `scale` multiplies every length and speed (interface effects are authored in metres).
// Randomness comes from the scene's seeded source for effects, so runs repeat exactly and play's own
// numbers do not move when an effect changes.
class ParticleSystem : public Component {
public:
    // `count` particles at `time` seconds into each run.
    struct Burst {
        float time = 0.0f;
        int count = 10;
        void describe(FieldVisitor& v);  // its fields, for scene files
    };
    // A colour multiplier at a fraction (0..1) of a particle's life; keys in time order.
    struct ColorKey {
        float time = 0.0f;
        glm::vec4 color{1.0f};
        void describe(FieldVisitor& v);  // its fields, for scene files
    };
    // A size multiplier at a fraction of a particle's life; keys in time order.
    struct SizeKey {
        float time = 0.0f;
        float size = 1.0f;
        void describe(FieldVisitor& v);  // its fields, for scene files
    };
    // One live particle, in the system's simulation space.
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec4 color{1.0f};
        float size = 1.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    float duration = 1.0f;                 // seconds in one run
    bool looping = true;                   // start over after each run
    bool playOnEnable = true;              // play (from the start) whenever it is switched on
    float rateOverTime = 10.0f;            // particles per second while playing
    std::vector<Burst> bursts;             // extra particles at set times of each run
    int maxParticles = 500;                // never more alive at once
    glm::vec2 startLifetime{1.0f, 1.0f};   // seconds, random between the two
    glm::vec2 startSpeed{1.0f, 1.0f};      // metres per second, random between the two
    glm::vec2 startSize{0.2f, 0.2f};       // metres across, random between the two
    glm::vec4 startColorA{1.0f};           // colour, random between A and B
    glm::vec4 startColorB{1.0f};
    float gravity = 0.0f;                  // multiple of 9.81 m/s² pulling down
    std::vector<ColorKey> colorOverLifetime;  // multiplies the colour as a particle ages (empty = none)
    std::vector<SizeKey> sizeOverLifetime;    // multiplies the size as a particle ages (empty = none)
    EmitShape shape = EmitShape::Cone;     // where they start
    float shapeRadius = 0.5f;              // sphere radius, cone base radius
    float coneAngle = 25.0f;               // degrees from the cone's axis to its side
    glm::vec3 boxSize{1.0f};               // box edges
    SimulationSpace simulationSpace = SimulationSpace::Local;  // follow the object, or stay behind
    StopAction stopAction = StopAction::None;  // once stopped and empty
    float scale = 1.0f;                    // multiplies sizes, speeds, shape and gravity
    std::string texture = "soft-dot";      // picture in the ImageStore
    bool depthTest = true;                 // world effects: hidden behind the level's models
    bool useUnscaledTime = false;          // run on real time (pause menus)

    void describe(FieldVisitor& v) override;

    void play();                        // starts a run (if not already emitting)
    void stop(bool clearParticles = false);  // stops emitting; live particles finish unless cleared
    void clear();                       // removes every live particle
    void emit(int count);               // makes `count` particles now
    bool isEmitting() const { return emitting_; }  // inside a run
    bool isPlaying() const { return emitting_ || !particles_.empty(); }  // emitting or particles still alive
    std::size_t particleCount() const { return particles_.size(); }    // alive now
    const std::vector<Particle>& particles() const { return particles_; }  // alive now
    float runTime() const { return time_; }  // seconds into the current run

    void simulate(float dt);  // one step: age, move, emit, then the stop action (the effects system calls it)
    void draw(DrawQueue& queue, const Camera* camera, ImageStore& images);  // adds its quads
    glm::vec4 colorOf(const Particle& p) const;  // its colour now, over-lifetime keys applied
    float sizeOf(const Particle& p) const;       // its size now, over-lifetime keys applied

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Frame;
    Frame frame() const;
    void spawn(const Frame& f);
    void finish();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool played_ = false;  // a run began since the stop action last ran
    float time_ = 0.0f;
    float pending_ = 0.0f;  // fraction of a particle owed by the rate
};

}  // namespace engine
