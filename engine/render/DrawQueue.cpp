#include "engine/render/DrawQueue.h"

#include "engine/scene/Scene.h"

namespace engine {

DrawQueue::DrawQueue(Scene& scene) : scene_(scene) {
    // First in the presentation stage, whoever asked for the queue first: every producer adds to an
    // empty one.
    scene_.loop().addHook(FrameStage::Presentation, HookOrder::DrawQueueClear, "drawqueue.clear",
                          [this](float) { clear(); });
}

DrawQueue::~DrawQueue() { scene_.loop().removeHook("drawqueue.clear"); }

DrawBatch& DrawQueue::batch(DrawSpace space, TextureId texture, int layer, bool depthTest, bool distanceField,
                            const glm::vec4& clip) {
    if (!batches_.empty()) {
        DrawBatch& last = batches_.back();
        if (last.space == space && last.texture == texture && last.layer == layer && last.depthTest == depthTest &&
            last.distanceField == distanceField && last.clip == clip) {
            return last;
        }
    }
    DrawBatch b;
    b.space = space;
    b.texture = texture;
    b.layer = layer;
    b.depthTest = depthTest;
    b.distanceField = distanceField;
    b.clip = clip;
    if (!spare_.empty()) {
        b.vertices = std::move(spare_.back());
        spare_.pop_back();
    }
    batches_.push_back(std::move(b));
    return batches_.back();
}

void DrawQueue::addQuad(DrawBatch& b, const DrawVertex& bl, const DrawVertex& br, const DrawVertex& tr,
                        const DrawVertex& tl) {
    b.vertices.insert(b.vertices.end(), {bl, br, tr, bl, tr, tl});
}

void DrawQueue::addRect(DrawBatch& b, const glm::vec2& min, const glm::vec2& max, const glm::vec4& color,
                        const glm::vec4& uv) {
    addQuad(b, {{min.x, min.y, 0}, {uv.x, uv.y}, color}, {{max.x, min.y, 0}, {uv.z, uv.y}, color},
            {{max.x, max.y, 0}, {uv.z, uv.w}, color}, {{min.x, max.y, 0}, {uv.x, uv.w}, color});
}

void DrawQueue::clear() {
    // The vertex memory goes back to a pool for the next frame: the interface redraws every frame, and
    // this keeps it from allocating while it does.
    for (DrawBatch& b : batches_) {
        b.vertices.clear();
        spare_.push_back(std::move(b.vertices));
    }
    batches_.clear();
}

}  // namespace engine
