/*
 * Gets through a level's end by clicking interface buttons. Each step renews lost handles, clicks
 * the leaderboard's and the HUD's buttons when they are shown, then times the dial and picks the
 * moment to stop it. The count of completed levels comes from an event instead, between
 * construction and destruction, and does not depend on step.
 */
#include "app/AutoplayLevelEnd.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/core/Events.h"
#include "game/ui/LevelEndScoreMultiplierController.h"
#include "game/ui/UIManager.h"

namespace app {

namespace {
constexpr float kLongestWait = 1.5f;  // seconds the bot waits for the best band before taking any

// The button on the object at `path`, or none.
engine::Button* buttonAt(engine::Scene& scene, const char* path) {
    engine::SceneObject* o = scene.find(path);
    return o ? o->getComponent<engine::Button>() : nullptr;
}

// Walks up to the root because a panel shrunk at any ancestor hides its buttons while they stay
// active. Only the x scale is read.
bool shown(const engine::SceneObject& o) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        if (t->localScale().x < 0.99f) return false;
    }
    return o.activeInHierarchy();
}
}  // namespace

AutoplayLevelEnd::AutoplayLevelEnd(engine::Scene& scene) : scene_(scene) {
    game::Events::LevelCompletedEvent.add(this, &AutoplayLevelEnd::LevelCompleted);
}

// The event was given this object's address, so it must be taken back before the object goes.
AutoplayLevelEnd::~AutoplayLevelEnd() { game::Events::LevelCompletedEvent.remove(this, &AutoplayLevelEnd::LevelCompleted); }

void AutoplayLevelEnd::LevelCompleted() { ++completed_; }

void AutoplayLevelEnd::step(float dt) {
    // Both live on the interface layer, which outlives the levels: found once, again only when gone.
    if (!back_) back_ = buttonAt(scene_, "Interface/Leaderboard/Card/Back");
    if (!moveOn_) moveOn_ = buttonAt(scene_, "Interface/Hud/Goal/MoveOn");
    if (!dial_) dial_ = scene_.findComponent<game::LevelEndScoreMultiplierController>(true);
    if (engine::Button* back = back_.get(); back && shown(back->object())) back->click();
    if (engine::Button* next = moveOn_.get();
        movesOnFromAWonLevel && next && next->interactable && shown(next->object()))
        next->click();
    game::LevelEndScoreMultiplierController* dial = dial_.get();
    engine::Button* stop = dial && dial->isStart ? dial->stopButton.get() : nullptr;
    if (!stop || !stop->interactable || !shown(stop->object())) {
        // Starts the wait afresh, so the next panel gets its full time.
        swingingFor_ = 0.0f;
        return;
    }
    swingingFor_ += dt;
    const float theta = dial->Angle();
    const int factor = game::LevelEndScoreMultiplierController::PaidFactor(theta);
    // A lower factor at 0.4 s is passed over; from 1.5 s on, whatever the needle shows is taken.
    if (factor < 4 && swingingFor_ < kLongestWait) return;
    const game::UIManager* ui = game::UIManager::Instance;
    // Worked out before the click, which may change the score. Only the part above the plain score
    // counts: 250.7 at factor 3 gives 250 * 2 = 500.
    const float bonus = ui ? std::trunc(ui->inGameScore) * static_cast<float>(factor - 1) : 0.0f;
    if (stop->click()) {
        paid_ += bonus;
        factors_.push_back(factor);
    }
}

}  // namespace app
