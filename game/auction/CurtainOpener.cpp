/*
 * Watches the state machine on its own object each tick and, the first time it stands in
 * `openState`, starts one routine that narrows the cloths. `opened_` latches that start, so a
 * machine that leaves the state and comes back does not replay it.
 */
#include "game/auction/CurtainOpener.h"

#include <glm/glm.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"

namespace game {

void CurtainOpener::describe(engine::FieldVisitor& v) {
    v.field("cloths", cloths);
    v.field("openState", openState);
    v.field("openScale", openScale);
    v.field("duration", duration);
}

void CurtainOpener::onTick(float) {
    if (opened_) return;
    const engine::StateMachine* machine = object().getComponent<engine::StateMachine>();
    if (!machine || machine->currentState() != openState) return;
    opened_ = true;
    startRoutine(Gather());
}

engine::Routine CurtainOpener::Gather() {
    std::vector<float> from;
    // A missing cloth still gets an entry, so `from[i]` always belongs to `cloths[i]`.
    for (const engine::ObjectRef& cloth : cloths) from.push_back(cloth ? cloth->transform().localScale().x : 1.0f);
    co_await engine::timedStep(duration, [&](float t) {
        // Eased out: the cloths are pulled quickly at first and settle against the posts.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        for (std::size_t i = 0; i < cloths.size(); ++i) {
            engine::SceneObject* cloth = cloths[i].get();
            if (!cloth) continue;
            glm::vec3 scale = cloth->transform().localScale();
            // Measured from the recorded start, not the current scale, so steps do not compound:
            // from 1.0 toward 0.12, t = 0.5 eases to 0.75 and gives 0.34.
            scale.x = from[i] + (openScale - from[i]) * eased;
            cloth->transform().setLocalScale(scale);
        }
    });
}

}  // namespace game
