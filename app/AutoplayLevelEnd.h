#pragma once

#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "game/ui/LevelEndScoreMultiplierController.h"

namespace engine {
class Scene;
}  // namespace engine

namespace app {

// The autoplay bot at a level's end: when the completed panel is up with the dial's needle swinging,
// it waits for the needle to reach the best band (or for a second and a half at most) and presses the
// panel's stop button, which pays and moves on; a leaderboard left open is closed with its button.
// A level found won as it loads offers NEXT on the HUD instead: the bot presses it. Counts the levels
// completed and what the dial paid.
class AutoplayLevelEnd {
public:
    explicit AutoplayLevelEnd(engine::Scene& scene);
    ~AutoplayLevelEnd();
    AutoplayLevelEnd(const AutoplayLevelEnd&) = delete;
    AutoplayLevelEnd& operator=(const AutoplayLevelEnd&) = delete;

    void step(float dt);  // looks at the panels and presses what a player would; once a frame
    // False: it leaves the HUD's NEXT alone on a level found won (a benchmark that buys a whole level to
    // measure it busy stays in it).
    bool movesOnFromAWonLevel = true;

    int levelsCompleted() const { return completed_; }           // levels completed during the run
    float multiplierPaid() const { return paid_; }                // money the dial added in all
    const std::vector<int>& factorsPaid() const { return factors_; }  // the factor paid at each level's end

private:
    void LevelCompleted();
    engine::Scene& scene_;
    int completed_ = 0;
    float paid_ = 0.0f;
    std::vector<int> factors_;
    float swingingFor_ = 0.0f;  // seconds the needle has swung with the panel up
    engine::Ref<game::LevelEndScoreMultiplierController> dial_;  // the completed card's needle
    engine::Ref<engine::Button> back_;                           // the leaderboard's BACK
    engine::Ref<engine::Button> moveOn_;                         // the HUD's NEXT on a level won at load
};

}  // namespace app
