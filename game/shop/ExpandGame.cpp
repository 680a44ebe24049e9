/*
 * Opens the level's extra ground by sliding a wall and then rocks aside, with camera moves and
 * smoke, and switches on the buyable areas in between. The saved expansion key separates two
 * paths: the first opening plays the timed show, while a later start applies the same two shifts
 * at once. Both paths must use the same offsets, or a reloaded level would differ from the one
 * just opened.
 */
#include "game/shop/ExpandGame.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "game/camera/CameraController.h"
#include "game/core/SavedProgress.h"
#include "game/ui/UIManager.h"

namespace game {

ExpandGame* ExpandGame::instance = nullptr;

namespace {

// All times are in seconds, and the slide time applies to the wall and the rocks alike. The
// buyable areas open after about 0.1 + 0.05 + 2 + 0.05 = 2.2 s, and the right-hand smoke goes
// about 2.5 s later.
constexpr float kSlideTime = 2.0f;
constexpr float kBeforeCamera = 0.1f;
constexpr float kCameraLead = 0.05f;  // the camera starts turning before anything moves
constexpr float kAfterWall = 0.05f;
constexpr float kBeforeRocks = 0.05f;
constexpr float kSmokeLinger = 0.45f;

void switchAll(const std::vector<engine::ObjectRef>& objects, bool on) {
    for (const engine::ObjectRef& ref : objects)
        if (engine::SceneObject* o = ref.get()) o->setActive(on);
}

// A missing object gives zero, which does no harm because Slide skips the same missing object.
glm::vec3 localPositionOf(const engine::ObjectRef& ref) {
    const engine::SceneObject* o = ref.get();
    return o ? o->transform().localPosition() : glm::vec3(0.0f);
}

// The move is relative, so it must be applied once per load; a second call would push the object
// twice as far.
void shift(const engine::ObjectRef& ref, const glm::vec3& by) {
    if (engine::SceneObject* o = ref.get()) o->transform().setLocalPosition(o->transform().localPosition() + by);
}

}  // namespace

void ExpandGame::describe(engine::FieldVisitor& v) {
    v.field("expandWall", expandWall);
    v.field("expandRocks", expandRocks);
    v.field("vfxSmoke", vfxSmoke);
    v.field("vfxSmokeRight", vfxSmokeRight);
    v.field("buyableArea", buyableArea);
    v.field("kilitUi", kilitUi);
    v.field("saveExpand", saveExpand);
}

bool ExpandGame::Expanded() const { return SavedProgress::has(SaveKeys::expansion(saveExpand)); }

void ExpandGame::onCreate() {
    instance = this;
    // Before onStart opens the ground from it: a level entered anew starts closed.
    UIManager::ClearIfEnteredAnew(scene(), SaveKeys::expansion(saveExpand));
}

void ExpandGame::onDestroy() {
    // Clears the pointer only while it still names this object, so a newer instance that has
    // registered itself is kept.
    if (instance == this) instance = nullptr;
}

void ExpandGame::onStart() {
    if (!Expanded()) return;
    // Positions are not saved; the shift starts from where the scene places the wall and rocks.
    shift(expandWall, kWallShift);
    shift(expandRocks, kRocksShift);
    if (engine::SceneObject* sign = kilitUi.get()) sign->setActive(false);
    OpenBuyableAreas();
}

engine::Routine ExpandGame::ExpandLeftArea() {
    // A repeated call ends here; otherwise the wall would slide a second time from its already
    // shifted position.
    if (Expanded()) co_return;
    // Written before anything moves: a restart in the middle of the show comes back opened.
    SavedProgress::mark(SaveKeys::expansion(saveExpand));
    co_await engine::seconds(kBeforeCamera);
    // Started without waiting for it, so the camera turns while the wall slides.
    if (CameraController* director = CameraController::instance) startRoutine(director->CameraZoomExtendLeft());
    co_await engine::seconds(kCameraLead);
    if (engine::SceneObject* sign = kilitUi.get()) sign->setActive(false);
    const glm::vec3 p = localPositionOf(expandWall);
    OpenVFX();
    co_await Slide(expandWall, p, p + kWallShift);
    co_await engine::seconds(kAfterWall);
    CloseVFX();
    OpenBuyableAreas();
    // The rocks follow as a separate routine, so this one finishes once the areas are open,
    // without waiting for the right side.
    startRoutine(ExpandLeftRight());
}

// For callers that cannot await: it starts the show on this component and returns at once.
void ExpandGame::ExpandLeftAreaS() { startRoutine(ExpandLeftArea()); }

engine::Routine ExpandGame::ExpandLeftRight() {
    co_await engine::seconds(kBeforeRocks);
    const glm::vec3 q = localPositionOf(expandRocks);
    if (CameraController* director = CameraController::instance) startRoutine(director->CameraZoomExtendRight());
    OpenVFXRight();
    co_await Slide(expandRocks, q, q + kRocksShift);
    co_await engine::seconds(kSmokeLinger);
    CloseVFXRight();
}

// The show waits out the slide's time even with nothing to slide.
engine::Routine ExpandGame::Slide(engine::ObjectRef mover, glm::vec3 from, glm::vec3 to) {
    // Each step is computed from the fixed end points rather than added to the last position, so
    // uneven frames build up no error; t = 0.5 is exactly halfway. The object is looked up again
    // at each step, so one that disappears during the slide is skipped.
    co_await engine::timedStep(kSlideTime, [&](float t) {
        if (engine::SceneObject* o = mover.get()) o->transform().setLocalPosition(from + t * (to - from));
    });
}

void ExpandGame::OpenBuyableAreas() { switchAll(buyableArea, true); }
void ExpandGame::OpenVFX() { switchAll(vfxSmoke, true); }
void ExpandGame::CloseVFX() { switchAll(vfxSmoke, false); }
void ExpandGame::OpenVFXRight() { switchAll(vfxSmokeRight, true); }
void ExpandGame::CloseVFXRight() { switchAll(vfxSmokeRight, false); }

}  // namespace game
