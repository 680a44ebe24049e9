#include "game/ui/LinePositions.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game {

void LinePositions::describe(engine::FieldVisitor& v) {
    v.field("line", line);
    v.field("pos1", pos1);
    v.field("pos2", pos2);
}

void LinePositions::onCreate() {
    if (!line) line = object().getComponent<engine::LineRenderer>();
}

void LinePositions::onStart() {
    if (engine::LineRenderer* l = line.get()) width = l->width;
}

void LinePositions::onTick(float) {
    engine::LineRenderer* l = line.get();
    if (!l) return;
    // Our lines are untextured bands, so the texture repeat the width would set has nothing to act on;
    // the ends are all a guide line needs, read from the anchors as they stand this frame.
    if (engine::SceneObject* a = pos1.get()) l->setPosition(0, a->transform().position());
    if (engine::SceneObject* b = pos2.get()) l->setPosition(1, b->transform().position());
}

void LinePositions::setDrawn(bool drawn) {
    if (engine::LineRenderer* l = line.get()) l->setEnabled(drawn);
}

bool LinePositions::drawn() const {
    const engine::LineRenderer* l = line.get();
    return l && l->enabled();
}

}  // namespace game
