#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace game {

// The needle of the level-end dial. While a completed level's panel is up it swings between about -30
// and +30 degrees about its local z axis, and the panel's amount shows the level's money times the
// factor of the band it points at; the stop button pays one factor less, banks it, sends a burst of
// coins to the counter and moves on to the next level a second later.
class LevelEndScoreMultiplierController : public engine::Component {
public:
    bool isStart = false;  // the needle is swinging
    float a = -2.0f;       // degrees turned per step
    engine::Ref<engine::Button> stopButton;  // the panel's button that stops the needle and pays
    engine::Ref<engine::Label> factorText;   // optional: the shown factor, as "x5"

    void describe(engine::FieldVisitor& v) override;

    void StartTimer();               // starts the swing
    void StopTimer();                // the swing ends at its next step; nothing is paid
    void ScoreMultiplier();          // stops the needle at its band and pays; once per swing
    void MultiplierPreview(int multiplier);  // the panel's amount: the balance times `multiplier`

    // The dial's bands by the needle's angle (degrees, 0..360): the factor shown while it swings and
    // the one paid when it stops there, always one less.
    static int ShownFactor(float theta);
    static int PaidFactor(float theta);
    float Angle() const;  // the needle's local z angle, 0..360

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void SetStopButton(bool on);  // the stop button can be pressed only while the needle swings
    engine::Routine TimerStarted();
    engine::Routine PayRoutine(int multiplier);  // the paying routine with factor `multiplier`

    int shownBand_ = 0;  // the band the needle was in last frame, for the dial's ticks
};

}  // namespace game
