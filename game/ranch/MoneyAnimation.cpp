/*
 * Builds the coin's whole flight when it starts: a growth step, then a straight move at even speed
 * to a screen pixel read once from the UI manager. The end of the move calls ScoreAdd, which tells
 * the UI, plays the cue, buzzes and destroys the coin.
 */
#include "game/ranch/MoneyAnimation.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/RectLayout.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {

constexpr float kGrowTime = 0.4f;
constexpr float kFlyTime = 0.5f;

}  // namespace

void MoneyAnimation::onStart() {
    UIManager* ui = UIManager::Instance;
    engine::Label* hud = ui ? ui->hudScore.get() : nullptr;
    if (!hud) return;  // no HUD to fly to: the coin stays where it was made
    _target = &hud->object();
    // The callbacks hold checked references, not raw pointers, because they run on later frames
    // when the coin may be gone.
    const engine::Ref<engine::RectLayout> rect(object().getComponent<engine::RectLayout>());
    // Interface positions are the pivot's screen pixel; the end is read once, as the flight begins.
    glm::vec2 end(0.0f);
    ui->CoinLandingPixel(&hud->object(), end);

    engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
    engine::TweenHandle fly =
        tweens
            .to(
                object(), [rect] { return rect ? rect->pivotPixel() : glm::vec2(0.0f); },
                [rect](const glm::vec2& p) {
                    if (engine::RectLayout* r = rect.get()) r->placePivotAtPixel(p);
                },
                end, kFlyTime)
            .ease(engine::Ease::Linear)
            .onComplete([self = engine::Ref<MoneyAnimation>(this)] {
                if (MoneyAnimation* coin = self.get()) coin->ScoreAdd();
            });
    // Growth comes before the flight, so ScoreAdd runs about 0.4 + 0.5 = 0.9 s after the sequence
    // begins.
    _moneyAnimation = tweens.sequence(object()).append(tweens.scaleTo(object(), 1.0f, kGrowTime)).append(fly);
}

void MoneyAnimation::ScoreAdd() {
    if (UIManager* ui = UIManager::Instance) ui->MoneyScale();
    SoundCues::coinArrived(scene());
    Vibration::Vibrate(10);
    // Destruction comes last because the steps above still reach the scene through this coin.
    scene().destroy(object());
}

}  // namespace game
