#include "game/shop/HireMeController.h"

#include "engine/scene/SceneObject.h"

namespace game {

namespace {

// The cashier pays only on a fresh entry, so the volume has to leave and come back: off for 2 s out
// of every 6 s.
constexpr float kRhythmStep = 2.0f;

}  // namespace

void HireMeController::describe(engine::FieldVisitor& v) { v.field("cashboxTransform", cashboxTransform); }

void HireMeController::onStart() {
    boxColl = object().getComponent<engine::BoxVolume>();
    startRoutine(ActivDeActiveBoxCollider());
}

engine::Routine HireMeController::ActivDeActiveBoxCollider() {
    co_await engine::seconds(kRhythmStep);
    if (engine::BoxVolume* volume = boxColl.get()) volume->setEnabled(false);
    co_await engine::seconds(kRhythmStep);
    // Switched on inside the cashier's volume this is a new entry: the waiting line pays.
    if (engine::BoxVolume* volume = boxColl.get()) volume->setEnabled(true);
    co_await engine::seconds(kRhythmStep);
    startRoutine(ActivDeActiveBoxCollider());
}

}  // namespace game
