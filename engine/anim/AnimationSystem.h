#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;
class StateMachine;

// Steps every running state machine once per frame, in the frame's Animation stage, in the order the
// machines were created. Made on first use through scene.system<>(); machines sign themselves up.
class AnimationSystem : public SceneSystem {
public:
    // Hooks into `scene`'s Animation stage.
    explicit AnimationSystem(Scene& scene);
    ~AnimationSystem() override;  // unhooks
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Steps each machine that runs (enabled, object active, not destroyed) by `dt` game seconds.
    // Machines created during the step wait for the next one.
    void step(float dt);
    // Machines signed up now, running or not.
    std::size_t machineCount() const;

private:
    friend class StateMachine;
    void add(StateMachine& machine);     // a machine just created, stepped from the next step on
    void remove(StateMachine& machine);  // a machine going away

    Scene& scene_;
    std::vector<StateMachine*> machines_;  // creation order; null where one went during a step
    int stepping_ = 0;
};

}  // namespace engine
