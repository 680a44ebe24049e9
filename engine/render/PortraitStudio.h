#pragma once

#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/TemplateRef.h"

namespace engine {

class Scene;

// Where the game asks for pictures of its models (cards on panels) without knowing whether a renderer
// exists. Each request gets its picture number at once, holding a clear placeholder; the window's
// renderer paints the real portrait into it before its next frame. Headless the placeholder stays.
class PortraitStudio : public SceneSystem {
public:
    // A portrait request: which template, under which picture name, how many pixels on a side.
    struct Request {
        TemplateRef model;
        std::string name;
        int size = 256;
    };

    explicit PortraitStudio(Scene& scene) : scene_(scene) {}

    // The picture number the portrait of `model` will have, under `name` in the ImageStore.
    TextureId request(const TemplateRef& model, std::string name, int size = 256);
    // The requests not painted yet, oldest first; the renderer takes them.
    std::vector<Request> takePending();
    std::size_t pendingCount() const { return pending_.size(); }  // requests not painted yet

private:
    Scene& scene_;
    std::vector<Request> pending_;
};

}  // namespace engine
