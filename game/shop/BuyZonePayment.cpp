#include "game/shop/BuyZonePayment.h"

#include <algorithm>
#include <string>

#include "engine/physics/Volume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "game/core/TagManager.h"
#include "game/ui/UIManager.h"
#include "game/core/PitchSteps.h"
#include "game/core/SoundCues.h"
#include "game/ui/Vibration.h"

namespace game {

namespace {
constexpr float kHoldTime = 1.0f;      // seconds on the zone before money is taken
constexpr float kHoldFull = 100.0f;    // the hold slider's value when the second is up
constexpr float kEmptyTime = 0.2f;     // seconds the hold slider takes to empty
constexpr long kStepBuzz = 10;         // milliseconds of vibration per step taken
constexpr long kPaidBuzz = 50;         // milliseconds: the zone is paid, a purchase made
}  // namespace

BuyZonePayment::BuyZonePayment(engine::Component& zone, Fields fields) : zone_(zone), f_(fields) {}

int BuyZonePayment::DrainStep(int remaining, int previous) {
    int step = previous;
    if (remaining <= 50) {
        step = 1;
    } else if (remaining < 150) {
        // keeps the step it came in with
    } else if (remaining < 250) {
        step = 6;
    } else if (remaining < 1000) {
        step = 10;
    }
    // From 1000 up the step is the one it came in with: a big price goes at the zone's initial step (1
    // unless the scene says otherwise) until it is below 1000. A scene-set step is kept between 1 and
    // what is left, so the price can neither stall nor run past 0.
    return std::max(1, std::min(step, remaining));
}

void BuyZonePayment::SetUp() {
    if (engine::Slider* s = f_.slider.get()) s->maxValue = static_cast<float>(f_.MoneyForBuy);
    if (engine::Label* l = f_.moneyTxt.get()) l->text = std::to_string(f_.MoneyForBuy);
    f_.value = f_.MoneyForBuy;
}

bool BuyZonePayment::MayStart(const engine::Volume& other) const {
    const UIManager* ui = UIManager::Instance;
    return !paid_ && other.object().compareTag(TagManager::PLAYER_TAG) && ui && ui->inGameScore >= 0.0f;
}

bool BuyZonePayment::Leave() {
    // Once paid, the zone finishes what it sells and hides itself, whoever walks off it meanwhile.
    if (paid_) return false;
    bool emptyHold = false;
    if (f_.StartBuy) {
        zone_.stopRoutine(f_.StartBuy);
        emptyHold = true;
    }
    if (f_.BuySeats) zone_.stopRoutine(f_.BuySeats);
    return emptyHold;
}

// The hold and its emptying keep their time without a slider: a zone with none still waits its second.
engine::Routine BuyZonePayment::Hold() {
    co_await engine::timedStep(kHoldTime, [&](float t) {
        if (engine::Slider* s = f_.waitBeforeBuySlider.get()) s->setValue(kHoldFull * t);
    });
}

engine::Routine BuyZonePayment::Drain() {
    float sinceTick = 1.0f;  // the first step ticks at once
    while (true) {
        if (f_.MoneyForBuy <= 0) {
            paid_ = true;
            SoundCues::playAt(zone_.scene(), "purchase", zone_.transform().position());
            Vibration::Vibrate(kPaidBuzz);
            co_return;
        }
        f_.moneyDecreaseAmount = DrainStep(f_.MoneyForBuy, f_.moneyDecreaseAmount);
        UIManager* ui = UIManager::Instance;
        // The balance is tested, not against the step: the last step may leave it a little below 0.
        if (!ui || ui->inGameScore <= 0.0f) co_return;
        ui->ScoreAdd(static_cast<float>(-f_.moneyDecreaseAmount));
        f_.MoneyForBuy -= f_.moneyDecreaseAmount;
        Vibration::Vibrate(kStepBuzz);
        // The ticking hurries as the price runs out.
        sinceTick += zone_.scene().clock().deltaTime();
        const float paid = f_.value > 0 ? 1.0f - static_cast<float>(f_.MoneyForBuy) / static_cast<float>(f_.value) : 1.0f;
        if (sinceTick >= PitchSteps::zoneTickInterval(paid)) {
            sinceTick = 0.0f;
            SoundCues::playAt(zone_.scene(), "zoneTick", zone_.transform().position(), 0.8f);
        }
        ShowRemaining();
        co_await engine::nextFrame();
    }
}

engine::Routine BuyZonePayment::EmptyHoldSlider() {
    engine::Slider* start = f_.waitBeforeBuySlider.get();
    const float from = start ? start->value() : 0.0f;
    co_await engine::timedStep(kEmptyTime, [&](float t) {
        if (engine::Slider* s = f_.waitBeforeBuySlider.get()) s->setValue(from * (1.0f - t));
    });
}

void BuyZonePayment::ShowRemaining() {
    if (engine::Slider* s = f_.slider.get()) s->setValue(static_cast<float>(f_.value - f_.MoneyForBuy));
    if (engine::Label* l = f_.moneyTxt.get()) l->text = std::to_string(f_.MoneyForBuy);
}

}  // namespace game
