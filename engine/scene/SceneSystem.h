#pragma once

namespace engine {

// A runtime system that lives beside the scene objects (the physics world, the walkable surface, the
// tween runner): made by the scene on first use, hooked into the frame loop, gone with the scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
};

}  // namespace engine
