#pragma once

#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;

// The 2D and effect triangles of one frame: the interface toolkit, particles and lines add to it
// during the presentation stage; the renderer draws it. Emptied as the presentation stage begins.
class DrawQueue : public SceneSystem {
public:
    explicit DrawQueue(Scene& scene);
    ~DrawQueue() override;

    // A batch to append to: the last batch if it has the same settings, else a new one.
    DrawBatch& batch(DrawSpace space, TextureId texture, int layer, bool depthTest = false, bool distanceField = false,
                     const glm::vec4& clip = DrawBatch{}.clip);
    // Appends a quad of four corners (counter-clockwise from bottom left) to a batch, as two triangles.
    static void addQuad(DrawBatch& b, const DrawVertex& bl, const DrawVertex& br, const DrawVertex& tr,
                        const DrawVertex& tl);
    // An axis-aligned screen rectangle with one colour and uv (u0, v0, u1, v1).
    static void addRect(DrawBatch& b, const glm::vec2& min, const glm::vec2& max, const glm::vec4& color,
                        const glm::vec4& uv = {0, 0, 1, 1});
    const std::vector<DrawBatch>& batches() const { return batches_; }  // in the order they were opened
    void clear();                                                        // empties the queue

private:
    Scene& scene_;
    std::vector<DrawBatch> batches_;
    std::vector<std::vector<DrawVertex>> spare_;  // emptied vertex lists, capacity kept
};

}  // namespace engine
