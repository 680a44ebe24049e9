/*
 * Hands a dialog's two button references to a field visitor by name.
 */
#include "engine/ui/DialogKeys.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void DialogKeys::describe(FieldVisitor& v) {
    v.field("defaultButton", defaultButton);
    v.field("cancelButton", cancelButton);
}

}  // namespace engine
