/*
 * Renders an object, or a temporary copy of a template, to pixels and files them in the scene's
 * ImageStore.
 */
#include "engine/render/gl/Portraits.h"

#include "engine/render/ImageStore.h"
#include "engine/render/gl/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

TextureId Portraits::make(Renderer& renderer, const SceneObject& object, std::string name, int size) {
    std::vector<std::uint8_t> rgba = renderer.renderPortrait(object, size);
    return object.scene().system<ImageStore>().put(std::move(name), size, size, std::move(rgba));
}

TextureId Portraits::make(Renderer& renderer, Scene& scene, const TemplateRef& tpl, std::string name, int size) {
    SceneObject& holder = scene.createObject("PortraitStudio");
    // Switched off before the copy is made, so the copy is never active, not even while it is
    // being built.
    holder.setActive(false);
    // Stays 0 when the template yields no object; no picture is stored then.
    TextureId id = 0;
    try {
        if (SceneObject* copy = scene.instantiate(tpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &holder.transform())) {
            id = make(renderer, *copy, std::move(name), size);
        }
    } catch (...) {
        scene.destroy(holder);  // a broken template leaves no studio behind
        throw;
    }
    scene.destroy(holder);
    return id;
}

}  // namespace engine
