/*
 * Each tick compares whether the store reports a write failure with the previous tick's answer, so
 * the panel switches on a change of state or when its time runs out.
 */
#include "game/ui/SaveWarning.h"

#include "engine/scene/SceneObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/SavedProgress.h"

namespace game {

void SaveWarning::describe(engine::FieldVisitor& v) {
    v.field("panel", panel);
    v.field("showSeconds", showSeconds);
}

bool SaveWarning::showing() const {
    const engine::SceneObject* p = panel.get();
    return p && p->activeSelf();
}

void SaveWarning::onStart() { show(false); }

void SaveWarning::onTick(float dt) {
    const bool failing = !SavedProgress::store().writeFailure().empty();
    if (failing && !failing_) {
        // Once per spell of failures: a disk that stays full must not nag at every coin.
        show(true);
        shownFor_ = 0.0f;
    } else if (!failing && failing_) {
        // Recovery hides the notice at once, even before showSeconds have passed.
        show(false);
    } else if (showing()) {
        // With failing_ still true, a notice closed at 8 seconds stays closed until a tick sees no
        // failure.
        shownFor_ += dt;
        if (shownFor_ >= showSeconds) show(false);
    }
    failing_ = failing;
}

void SaveWarning::show(bool on) {
    if (engine::SceneObject* p = panel.get()) p->setActive(on);
}

}  // namespace game
