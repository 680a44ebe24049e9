/*
 * Sells one thing per zone: stepping on starts a hold, then the money drains, and a full payment
 * switches on what was bought, records it in the saved progress and hides the zone. The payment
 * itself is left to payment_, while the routines here decide what follows from its result. When a
 * zone wakes with its flag already saved, a second path rebuilds the bought state without payment,
 * camera moves or a level-up. What a purchase does depends on the scene flags and on the zone
 * effect, so a change to one path usually needs a look at the other.
 */
#include "game/shop/BuyAnywhereTrigger.h"

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Canvas.h"
#include "game/camera/CameraController.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundCues.h"
#include "game/player/PlayerStackController.h"
#include "game/shop/UpgradeSystem.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

constexpr std::string_view kHorseBoughtTrigger = "satinalindi";  // the parked horse's "bought" animation
constexpr float kJailGrowTime = 0.3f;
constexpr float kGrowTime = 0.2f;
constexpr float kHideAfterGrowth = 2.4f;
constexpr float kHideAfterHire = 1.6f;  // hired hand and sheriff place: the zone lingers, empty
constexpr float kRestoreOpenDelay = 0.1f;
constexpr float kRestoreHideDelay = 0.03f;

// An empty or dead reference is passed over, so a zone can leave the objects it does not use
// unset.
void setActive(const engine::ObjectRef& ref, bool on) {
    if (engine::SceneObject* o = ref.get()) o->setActive(on);
}

}  // namespace

void BuyAnywhereTrigger::describe(engine::FieldVisitor& v) {
    v.field("placeActivate", placeActivate);
    v.field("MoneyForBuy", MoneyForBuy);
    v.field("moneyTxt", moneyTxt);
    v.field("slider", slider);
    v.field("waitBeforeBuySlider", waitBeforeBuySlider);
    v.field("moneyDecreaseAmount", moneyDecreaseAmount);
    v.field("hiremebuy", hiremebuy);
    v.field("isAIbuy", isAIbuy);
    v.field("saveName", saveName);
    v.field("effect", effect);
    v.field("isHorse", isHorse);
    v.field("levelUpAnimalImage", levelUpAnimalImage);
    v.field("isSheriff", isSheriff);
    v.field("birSonrakiTrigger", birSonrakiTrigger);
    v.field("birSonrakiKilit", birSonrakiKilit);
    v.field("auctionPlacekilit", auctionPlacekilit);
    v.field("auctionTrigger", auctionTrigger);
    v.field("isOpenKilit", isOpenKilit);
    v.field("isAuctionOpener", isAuctionOpener);
    v.field("hapisAlan", hapisAlan);
    v.field("animaSpawner", animaSpawner);
}

ZoneEffect BuyAnywhereTrigger::Effect() const { return resolveZoneEffect(effect, saveName); }

// Before any zone of the level looks at its flag (every onCreate of a load runs before its onEnables).
void BuyAnywhereTrigger::onCreate() { UIManager::ClearIfEnteredAnew(scene(), SaveKeys::buyZone(saveName)); }

void BuyAnywhereTrigger::onEnable() { CheckIfAlreadyBuy(); }

// A bought zone can go through CheckIfAlreadyBuy twice, from onEnable and from here, so whatever
// that method does has to bear being repeated.
void BuyAnywhereTrigger::onStart() {
    payment_.SetUp();
    CheckIfAlreadyBuy();
}

void BuyAnywhereTrigger::onTriggerEnter(engine::Volume& other) {
    if (payment_.MayStart(other)) StartBuy = startRoutine(CheckIfUserStillOn());
}

void BuyAnywhereTrigger::onTriggerExit(engine::Volume&) {
    if (payment_.Leave()) startRoutine(ResetSlider());
}

// Rebuilds the result of an earlier purchase from the saved flag alone. Unlocking the next zone
// and hiding this one are left to SetActivateFalse, a moment later.
void BuyAnywhereTrigger::CheckIfAlreadyBuy() {
    if (!SavedProgress::has(SaveKeys::buyZone(saveName))) return;
    if (isAIbuy && !isHorse) {
        if (HireMeBuy* hand = hiremebuy.get()) hand->HireMeAfterSave();
        SwitchOnAgent();
    }
    if (isHorse) HorseBought();
    setActive(placeActivate, true);
    if (!isAIbuy && isSheriff) {
        GrowJail();
        SherifAndAuctionPlaceBoughtAnimation();
    }
    if (Effect() == ZoneEffect::moose) {
        setActive(auctionPlacekilit, true);
        setActive(hapisAlan, true);
    }
    startRoutine(SetActivateFalse());
}

engine::Routine BuyAnywhereTrigger::CheckIfUserStillOn() {
    co_await payment_.Hold();
    // The purchase runs as its own routine with its own handle, apart from the hold that led to
    // it.
    BuySeats = startRoutine(BuySeat());
}

engine::Routine BuyAnywhereTrigger::BuySeat() {
    co_await payment_.Drain();
    if (!payment_.Paid()) {
        // Out of money: the player has to step off and on again to go on.
        startRoutine(ResetSlider());
        co_return;
    }

    CameraController* director = CameraController::instance;
    if (!isSheriff) setActive(placeActivate, true);
    if (Effect() == ZoneEffect::moose) {
        setActive(hapisAlan, true);
        setActive(auctionPlacekilit, true);
        if (director) startRoutine(director->AuctionPlaceZoom());
    }
    if (isAIbuy) {
        SoundCues::playAt(scene(), "hire", transform().position());
        SwitchOnAgent();
    } else if (isSheriff) {
        GrowJail();
    } else if (!isHorse) {
        // The horse zone hides in this same frame, which would cut the growth after its first step and
        // leave the horse's parent squashed; the parked horse simply keeps its scale.
        startRoutine(ScaleAnimation());
    }
    // No wait lies between the Paid check and this line, so the purchase is on record before the
    // delays below and before the zone is switched off.
    SavedProgress::mark(SaveKeys::buyZone(saveName));
    CloseTutorial(Effect());
    if (isHorse) {
        HorseBought();
        if (engine::SceneObject* horse = placeActivate.get())
            if (auto* machine = horse->getComponentInChildren<engine::StateMachine>(true))
                machine->setTrigger(kHorseBoughtTrigger);
    }
    if (Effect() == ZoneEffect::animal5 && director) startRoutine(director->SheriffPlaceZoom());
    if (isSheriff) {
        SherifAndAuctionPlaceBoughtAnimation();
        if (UpgradeSystem* upgrades = UpgradeSystem::instance) startRoutine(upgrades->SerifAcKapa());
    }
    // With only isHorse set no wait follows, so the unlocking and the level-up below still run in
    // this same step, although the zone is already inactive.
    if (isHorse) object().setActive(false);
    // Has to come after the moose step above, which switches auctionPlacekilit on: a moose zone
    // with both isOpenKilit and isAuctionOpener set ends with it off.
    ActivateKilitUi();

    // Hired hands and the sheriff place leave here, so they do not raise the player's level.
    if (isAIbuy || isSheriff) {
        HideCanvases();
        co_await engine::seconds(kHideAfterHire);
        object().setActive(false);
        co_return;
    }
    if (PlayerStackController* stack = PlayerStackController::Instance) {
        stack->myLevel += 1;
        SavedProgress::set(SaveKeys::gameLevel, stack->myLevel);
    }
    if (UIManager* ui = UIManager::Instance) ui->LevelUp(levelUpAnimalImage);
    // Raised after the level is stored, so a handler that reads myLevel sees the new value: going
    // from 3 to 4, it finds 4.
    Events::OnLevelUpgraded.raise();
}

engine::Routine BuyAnywhereTrigger::ResetSlider() { co_await payment_.EmptyHoldSlider(); }

// Grows the parent of the bought place along z only: a parent scaled (2, 2, 2) starts at (2, 2, 0)
// and is back at (2, 2, 2) after 0.2 s. The full scale is read first because the growth overwrites
// it. Without a parent the growth is skipped, but the zone still hides 2.4 s later.
engine::Routine BuyAnywhereTrigger::ScaleAnimation() {
    engine::SceneObject* place = placeActivate.get();
    if (engine::Transform* parent = place ? place->transform().parent() : nullptr) {
        const glm::vec3 full = parent->localScale();
        co_await Helper::ScaleChanger(parent->object().ref(), glm::vec3(full.x, full.y, 0.0f), full, kGrowTime);
    }
    HideCanvases();
    co_await engine::seconds(kHideAfterGrowth);
    object().setActive(false);
}

// Hides a restored zone after about 0.13 s in all. The unlocking comes before the last wait and
// the switch-off comes last, because this routine runs on the very object it switches off.
engine::Routine BuyAnywhereTrigger::SetActivateFalse() {
    co_await engine::seconds(kRestoreOpenDelay);
    ActivateKilitUi();
    CloseTutorial(Effect());
    co_await engine::seconds(kRestoreHideDelay);
    object().setActive(false);
}

void BuyAnywhereTrigger::SherifAndAuctionPlaceBoughtAnimation() {
    if (AnimalSpawner* spawner = animaSpawner.get()) spawner->setEnabled(true);
}

// Only the sheep and turkey zones have a guide line to switch off; for other effects this does
// nothing.
void BuyAnywhereTrigger::CloseTutorial(ZoneEffect zoneEffect) {
    const TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) return;
    if (zoneEffect == ZoneEffect::sheep) TutorialController::SetOn(tutorial->LR_sheepBase, false);
    if (zoneEffect == ZoneEffect::turkey) TutorialController::SetOn(tutorial->LR_turkeyBase, false);
}

// The two flags are nested: isAuctionOpener counts only when isOpenKilit is set too. With
// isOpenKilit false and isAuctionOpener true, nothing changes.
void BuyAnywhereTrigger::ActivateKilitUi() {
    if (!isOpenKilit) return;
    setActive(birSonrakiTrigger, true);
    setActive(birSonrakiKilit, false);
    if (!isAuctionOpener) return;
    setActive(auctionPlacekilit, false);
    setActive(auctionTrigger, true);
}

// The agent is searched for from placeActivate upwards, so it may sit on a parent of the object
// that is switched on.
void BuyAnywhereTrigger::SwitchOnAgent() {
    if (engine::SceneObject* place = placeActivate.get())
        if (auto* agent = place->getComponentInParent<engine::NavAgent>()) agent->setEnabled(true);
}

// The target is a fixed scale of 1, not a factor, so a repeated call ends at the same size.
void BuyAnywhereTrigger::GrowJail() {
    if (engine::SceneObject* jail = hapisAlan.get())
        engine::TweenRunner::of(scene()).scaleTo(jail, glm::vec3(1.0f), kJailGrowTime);
}

void BuyAnywhereTrigger::HorseBought() {
    if (engine::SceneObject* horse = placeActivate.get())
        if (auto* volume = horse->getComponent<engine::BoxVolume>()) volume->isTrigger = true;
}

// Switches off the first two canvases found at most: with three the last stays on, and with one or
// none the loop simply ends sooner.
void BuyAnywhereTrigger::HideCanvases() {
    const std::vector<engine::Canvas*> canvases = object().getComponentsInChildren<engine::Canvas>();
    for (std::size_t i = 0; i < canvases.size() && i < 2; ++i) canvases[i]->setEnabled(false);
}

}  // namespace game
