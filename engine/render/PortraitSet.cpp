/*
 * Passes the listed portraits to the scene's PortraitStudio at creation, so entries added later
 * are not requested here.
 */
#include "engine/render/PortraitSet.h"

#include "engine/render/PortraitStudio.h"
#include "engine/scene/Scene.h"

namespace engine {

void PortraitSet::Portrait::describe(FieldVisitor& v) {
    v.field("model", model);
    v.field("name", name);
    v.field("size", size);
}

void PortraitSet::describe(FieldVisitor& v) { v.field("portraits", portraits); }

void PortraitSet::onCreate() {
    PortraitStudio& studio = scene().system<PortraitStudio>();
    for (const Portrait& p : portraits) {
        // An entry without a model or a name is skipped and takes up no picture.
        if (!p.model.empty() && !p.name.empty()) studio.request(p.model, p.name, p.size);
    }
}

}  // namespace engine
