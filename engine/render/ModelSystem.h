#pragma once

#include <span>
#include <vector>

#include "engine/render/ModelMeshCache.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Model;
class Scene;

// The scene's models that run now and the mesh cache they share. Made on first use.
class ModelSystem : public SceneSystem {
public:
    explicit ModelSystem(Scene&) {}

    std::span<Model* const> models() const { return running_; }  // running models, in no set order
    ModelMeshCache& cache() { return cache_; }                    // meshes by description

private:
    friend class Model;
    void add(Model& m);
    void remove(Model& m);

    ModelMeshCache cache_;
    std::vector<Model*> running_;
};

}  // namespace engine
