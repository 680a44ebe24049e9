#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Stands the active children of its element in a column from its top, in their order among the
// children, each at its own height with `spacing` between, stretched across its width; its own height
// becomes the column's. It arranges every frame before the interface is drawn, or when asked.
class ListLayout : public Component {
public:
    float spacing = 0.0f;  // canvas units between two children

    void describe(FieldVisitor& v) override;

    void arrange();  // places the children now

protected:
    void onTick(float dt) override;
};

}  // namespace engine
