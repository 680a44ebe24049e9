#include "engine/render/PortraitStudio.h"

#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"

namespace engine {

TextureId PortraitStudio::request(const TemplateRef& model, std::string name, int size) {
    ImageStore& images = scene_.system<ImageStore>();
    // Replacing a picture keeps its number, so the placeholder's number is the portrait's.
    TextureId id = images.find(name);
    if (id == 0) id = images.put(name, 1, 1, {0, 0, 0, 0});
    pending_.push_back({model, std::move(name), size});
    return id;
}

std::vector<PortraitStudio::Request> PortraitStudio::takePending() {
    std::vector<Request> out;
    out.swap(pending_);
    return out;
}

}  // namespace engine
