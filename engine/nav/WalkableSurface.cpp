#include "engine/nav/WalkableSurface.h"

#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

void WalkableSurface::describe(FieldVisitor& fields) {
    fields.field("size", size);
    fields.field("center", center);
}

NavBox WalkableSurface::worldBox() const { return NavBox(transform().localToWorld(), center, size); }

// Known to the surface from creation on, switched on or not, so that switching it on later is seen.
void WalkableSurface::onCreate() { scene().system<NavWorld>().addSurface(*this); }

}  // namespace engine
