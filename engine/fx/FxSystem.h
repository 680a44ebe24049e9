#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace engine {

class LineRenderer;
class ParticleSystem;
class Scene;

// Steps every running particle system and draws them and the lines into the DrawQueue, in the
// presentation stage after the camera rigs. Made on first use (a particle system or line asks for
// it); it paints the "soft-dot" picture particles use by default.
class FxSystem : public SceneSystem {
public:
    static constexpr std::string_view kSoftDot = "soft-dot";  // the default particle picture

    // Hooks into `scene`'s presentation stage, after the draw queue's clearing and the camera director.
    explicit FxSystem(Scene& scene);
    ~FxSystem() override;  // unhooks
    FxSystem(const FxSystem&) = delete;
    FxSystem& operator=(const FxSystem&) = delete;

    // Steps the particle systems by `dt` game seconds (in the order they were switched on), then draws.
    void update(float dt);
    std::size_t particleSystemCount() const;  // running now
    std::size_t lineCount() const;            // running now

private:
    friend class ParticleSystem;
    friend class LineRenderer;
    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);
    void add(LineRenderer& line);
    void remove(LineRenderer& line);

    Scene& scene_;
    std::vector<ParticleSystem*> systems_;  // null where one left during an update
    std::vector<LineRenderer*> lines_;
    int updating_ = 0;
};

}  // namespace engine
