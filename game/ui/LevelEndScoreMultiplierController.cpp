/*
 * Swings the level-end needle while a completed level waits for the player, and turns the angle at
 * which it is stopped into a bonus. The level-completed event starts a stepping routine that runs
 * as long as isStart holds, and each step turns the needle, reads its band and previews the
 * multiplied amount. A press on the stop button reads the angle once and hands the factor to the
 * paying routine, which clears isStart before it changes any amount, so the preview cannot
 * overwrite the paid result.
 */
#include "game/ui/LevelEndScoreMultiplierController.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/UIManager.h"
#include "game/core/SoundCues.h"

namespace game {

void LevelEndScoreMultiplierController::describe(engine::FieldVisitor& v) {
    v.field("isStart", isStart);
    v.field("a", a);
    v.field("stopButton", stopButton);
    v.field("factorText", factorText);
}

void LevelEndScoreMultiplierController::onEnable() {
    Events::LevelCompletedEvent.add(this, &LevelEndScoreMultiplierController::StartTimer);
    Events::LevelStartedEvent.add(this, &LevelEndScoreMultiplierController::StopTimer);
    if (engine::Button* b = stopButton.get()) b->onClick.add(this, &LevelEndScoreMultiplierController::ScoreMultiplier);
}

// Mirrors onEnable one for one. The button's handle is resolved again because the button may be
// gone by now.
void LevelEndScoreMultiplierController::onDisable() {
    Events::LevelCompletedEvent.remove(this, &LevelEndScoreMultiplierController::StartTimer);
    Events::LevelStartedEvent.remove(this, &LevelEndScoreMultiplierController::StopTimer);
    if (engine::Button* b = stopButton.get()) {
        b->onClick.remove(this, &LevelEndScoreMultiplierController::ScoreMultiplier);
    }
}

// The tests run from the narrowest band outward, since each wider range contains the narrower
// ones. An angle of 352 fails the first test but is above 350, so it gives 4; exactly 5 also gives
// 4, as the limits are strict.
int LevelEndScoreMultiplierController::ShownFactor(float theta) {
    if (theta < 5.0f || theta > 355.0f) return 5;
    if (theta < 10.0f || theta > 350.0f) return 4;
    if (theta < 20.0f || theta > 340.0f) return 3;
    return 2;
}

int LevelEndScoreMultiplierController::PaidFactor(float theta) { return ShownFactor(theta) - 1; }

float LevelEndScoreMultiplierController::Angle() const { return transform().localEulerAngles().z; }

void LevelEndScoreMultiplierController::SetStopButton(bool on) {
    if (engine::Button* b = stopButton.get()) b->interactable = on;
}

// isStart must be set before the routine starts, because the routine's loop tests it first.
void LevelEndScoreMultiplierController::StartTimer() {
    isStart = true;
    SetStopButton(true);
    startRoutine(TimerStarted());
}

void LevelEndScoreMultiplierController::StopTimer() {
    isStart = false;
    SetStopButton(false);
}

// Only labels change here; inGameScore keeps its value, so each step multiplies the same base.
void LevelEndScoreMultiplierController::MultiplierPreview(int multiplier) {
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    if (engine::Label* l = ui->finalScore.get()) l->text = UIManager::NumberText(ui->inGameScore * static_cast<float>(multiplier));
    if (engine::Label* l = factorText.get()) l->text = "x" + std::to_string(multiplier);
}

engine::Routine LevelEndScoreMultiplierController::TimerStarted() {
    while (isStart) {
        const float theta = Angle();
        // The step reverses once the needle has passed 30 degrees on either side. With a at -2 it
        // falls from 0 through 330 to 328, flips to +2 and returns to 330, which no longer counts
        // as outside, so it flips only once per side.
        if ((theta > 30.0f && theta < 180.0f) || (theta > 180.0f && theta < 330.0f)) a = -a;
        transform().setLocalRotation(transform().localRotation() *
                                     glm::angleAxis(glm::radians(a), glm::vec3(0.0f, 0.0f, 1.0f)));
        // A ratchet's tick each time the needle passes into another band.
        const int band = ShownFactor(Angle());
        // The last argument rises with the band, from 1.1 for factor 2 to 1.4 for factor 5.
        if (band != shownBand_) SoundCues::play(scene(), "dialTick", 0.7f, 0.9f + 0.1f * static_cast<float>(band));
        shownBand_ = band;
        MultiplierPreview(band);
        // Waits by unscaled time, so the swing does not depend on the game's time scale.
        co_await engine::realSeconds(scene().clock().unscaledDeltaTime());
    }
}

void LevelEndScoreMultiplierController::ScoreMultiplier() {
    // A second tap before the protect panel is up, or Enter pressed with the tap, must not pay twice.
    if (!isStart) return;
    startRoutine(PayRoutine(PaidFactor(Angle())));
}

engine::Routine LevelEndScoreMultiplierController::PayRoutine(int multiplier) {
    UIManager* ui = UIManager::Instance;
    if (!ui) co_return;
    ui->startRoutine(ui->ProtectScreen());
    SoundCues::play(scene(), "dialStop");
    isStart = false;
    SetStopButton(false);
    // The base amount counts as paid already, so one factor is taken off. With 120.5 in the level
    // and the needle at 352, the shown factor is 4, the paid one 3, and the bonus 120 * 2 = 240. A
    // paid factor of 1 adds nothing.
    const float bonus = std::trunc(ui->inGameScore) * static_cast<float>(multiplier - 1);
    ui->ScoreAdd(bonus);
    if (engine::Label* l = ui->finalScore.get()) l->text = UIManager::NumberText(std::round(ui->inGameScore));
    // The level's money was banked when the level was completed; only what the dial added is new.
    ui->score += bonus;
    if (engine::Label* l = ui->hudScore.get()) l->text = UIManager::NumberText(ui->score);
    ui->inGameScore = 0.0f;
    SavedProgress::set(SaveKeys::Score, ui->score);

    // Five coins per factor, 0.05 s apart: factor 3 sends 15 in 0.75 s. The instance is fetched
    // anew after each wait, as the interface may have gone meanwhile.
    for (int i = 0; i < 5 * multiplier; ++i) {
        ui = UIManager::Instance;
        if (!ui) co_return;
        engine::Random& random = scene().random();
        const glm::vec3 at(static_cast<float>(random.range(-100, 100)), static_cast<float>(random.range(-100, 100)), 0.0f);
        if (engine::SceneObject* coin = scene().instantiate(ui->_coinUIPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                                            &ui->transform())) {
            // Interface elements are placed by their rect: its offset from the layer's centre.
            if (engine::RectLayout* rect = coin->getComponent<engine::RectLayout>()) rect->anchoredPosition = glm::vec2(at);
            coin->transform().setLocalPosition(at);
        }
        co_await engine::seconds(0.05f);
    }
    co_await engine::seconds(1.0f);
    if (UIManager* next = UIManager::Instance) next->NextLevel();
}

}  // namespace game
