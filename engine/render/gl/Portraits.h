#pragma once

#include <string>

#include "engine/render/DrawList.h"
#include "engine/scene/TemplateRef.h"

namespace engine {

class Renderer;
class Scene;
class SceneObject;

// Pictures of models for the interface (cards on panels): the model rendered alone and stored in
// the scene's ImageStore under a name, so images and labels can show it like any other picture.
class Portraits {
public:
    // Renders the models of a live object (switched off or not) into a `size` × `size` picture.
    static TextureId make(Renderer& renderer, const SceneObject& object, std::string name, int size = 256);
    // Builds a copy of `tpl` under a switched-off holder (so none of its components runs), renders
    // it and throws it away at the end of the frame; the template's components are created, though.
    static TextureId make(Renderer& renderer, Scene& scene, const TemplateRef& tpl, std::string name, int size = 256);
};

}  // namespace engine
