#include "game/shop/UpgradeSystem.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenRunner.h"
#include "game/camera/CameraController.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SoundCues.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"

namespace game {

namespace {

constexpr int kTopLevel = 3;
constexpr std::string_view kTopLabel = "Level 3";
constexpr float kPosterPopSeconds = 0.2f;
constexpr float kPosterHoldSeconds = 1.0f;
constexpr long kUpgradeBuzz = 40;  // milliseconds: an upgrade bought

std::string LevelText(int level) { return "Level " + std::to_string(level); }

// The saved speed factor as a price index. Kept in single precision on purpose: a factor of 1.3 saved
// as a float is a hair under 1.3, and only the float product still makes 13 of it (a double gives 12,
// which would sell the third level twice).
int SpeedIndex(float upgrade) {
    const float tenfold = upgrade * 10.0f;
    return static_cast<int>(tenfold) - 9;
}

// The saved jump level as a number; anything that is not a whole decimal number reads as 0.
int JumpLevel() {
    const std::string text = SavedProgress::get(SaveKeys::jump);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) return 0;
    return value;
}

// Speed is at its top once the third level is bought. The start-up check shows a saved top factor
// maxed without writing "speedfull", so the factor itself counts too: otherwise such a maxed button
// would get a price again on the next visit, and a direct call would sell a fourth level.
bool SpeedAtTop(int index) { return SavedProgress::has(SaveKeys::speedfull) || index >= 4; }

// What the player can spend; with no interface layer about, nothing.
float Balance() { return UIManager::Instance ? UIManager::Instance->inGameScore : 0.0f; }

void Spend(int price) {
    if (UIManager* ui = UIManager::Instance) ui->ScoreAdd(-static_cast<float>(price));
}

void SetText(const engine::Ref<engine::Label>& label, std::string_view text) {
    if (engine::Label* l = label.get()) l->text = std::string(text);
}

// The price is the label on the button's second child.
engine::Label* PriceLabel(const engine::Ref<engine::Button>& button) {
    engine::Button* b = button.get();
    if (!b || b->transform().childCount() < 2) return nullptr;
    return b->transform().child(1).object().getComponent<engine::Label>();
}

void SetPrice(const engine::Ref<engine::Button>& button, std::string_view text) {
    if (engine::Label* price = PriceLabel(button)) price->text = std::string(text);
}

void SetFace(const engine::Ref<engine::Button>& button, const std::string& sprite) {
    engine::Button* b = button.get();
    if (!b) return;
    if (engine::Image* face = b->object().getComponent<engine::Image>()) face->sprite = sprite;
}

// Only the button behaviour goes: the face and the labels stay on show.
void SwitchOff(const engine::Ref<engine::Button>& button) {
    if (engine::Button* b = button.get()) b->setEnabled(false);
}

void SetClickable(const engine::Ref<engine::Button>& button, bool clickable) {
    if (engine::Button* b = button.get()) b->interactable = clickable;
}

}  // namespace

UpgradeSystem* UpgradeSystem::instance = nullptr;

void UpgradeSystem::describe(engine::FieldVisitor& v) {
    v.field("upgradeUIarea", upgradeUIarea);
    v.field("jumpingUpgradeSprites", jumpingUpgradeSprites);
    v.field("speedUpgradeTxt", speedUpgradeTxt);
    v.field("capacityUpgradeTxt", capacityUpgradeTxt);
    v.field("jumpingUpgradeTxt", jumpingUpgradeTxt);
    v.field("speedUpgradeBTN", speedUpgradeBTN);
    v.field("capacityUpgradeBTN", capacityUpgradeBTN);
    v.field("jumpingUpgradeBTN", jumpingUpgradeBTN);
    v.field("maxUI", maxUI);
    v.field("jumpingImage", jumpingImage);
    v.field("vfxUpgrade", vfxUpgrade);
    v.field("parmakUi", parmakUi);
    v.field("freeSprite", freeSprite);
    v.field("origSprite", origSprite);
    v.field("serifUiPrefabWanted", serifUiPrefabWanted);
}

void UpgradeSystem::onCreate() {
    instance = this;
    CheckCapasityAndSpeedUpgrade();
}

void UpgradeSystem::onStart() {
    SavedProgress::ensureDefault(SaveKeys::jump);
    if (!SavedProgress::has(SaveKeys::parmaktut))
        if (engine::SceneObject* finger = parmakUi.get()) finger->setActive(true);
}

void UpgradeSystem::onDestroy() {
    if (instance == this) instance = nullptr;
}

void UpgradeSystem::CheckCapasityAndSpeedUpgrade() {
    const float upgrade = SavedProgress::get(SaveKeys::upgrade);
    const int capacity = SavedProgress::get(SaveKeys::capacity);
    const int jump = JumpLevel();

    if (SpeedIndex(upgrade) >= 4) {
        SetText(speedUpgradeTxt, kTopLabel);
        SetFace(speedUpgradeBTN, maxUI);
        SetPrice(speedUpgradeBTN, "");
        SwitchOff(speedUpgradeBTN);
    }
    if (capacity >= 6) {
        SetText(capacityUpgradeTxt, kTopLabel);
        SavedProgress::mark(SaveKeys::capacityfull);
        SetFace(capacityUpgradeBTN, maxUI);
        SetPrice(capacityUpgradeBTN, "");
        SwitchOff(capacityUpgradeBTN);
    }
    if (jump >= kTopLevel) {
        SavedProgress::mark(SaveKeys::jumpingFull);
        ShowJumpPreview(2);
        SetFace(jumpingUpgradeBTN, maxUI);
        SetPrice(jumpingUpgradeBTN, "");
        SwitchOff(jumpingUpgradeBTN);
        SetText(jumpingUpgradeTxt, kTopLabel);
    }
}

// The level labels are brought up to the saved levels here too: the panel is only ever seen after a
// refresh, and a restarted game would otherwise show the scene's starting labels over bought levels.
// Each reads what the last purchase would have left on it.
void UpgradeSystem::ChangTextOfMoney() {
    const float balance = Balance();
    if (const int index = SpeedIndex(SavedProgress::get(SaveKeys::upgrade)); !SpeedAtTop(index)) {
        const int price = MoneyForBuySpeed(index);
        SetPrice(speedUpgradeBTN, std::to_string(price));
        SetClickable(speedUpgradeBTN, balance >= static_cast<float>(price));
        SetText(speedUpgradeTxt, LevelText(LevelShown(UpgradeAction::SpeedUpUpgrade)));
    }
    if (!SavedProgress::has(SaveKeys::capacityfull)) {
        const int capacity = SavedProgress::get(SaveKeys::capacity);
        const int price = MoneyForBuyCapasity(capacity - 2);
        SetPrice(capacityUpgradeBTN, std::to_string(price));
        SetClickable(capacityUpgradeBTN, balance >= static_cast<float>(price));
        SetText(capacityUpgradeTxt, LevelText(LevelShown(UpgradeAction::CapacityUpgrade)));
        if (capacity >= 4 && capacity <= 6) {
            SetFace(capacityUpgradeBTN, origSprite);
        } else {
            SetFace(capacityUpgradeBTN, freeSprite);
            SetPrice(capacityUpgradeBTN, "");
        }
    }
    if (!SavedProgress::has(SaveKeys::jumpingFull)) {
        const int jump = JumpLevel();
        const int price = MoneyForBuyAnimasyon(jump);
        SetPrice(jumpingUpgradeBTN, std::to_string(price));
        SetClickable(jumpingUpgradeBTN, balance >= static_cast<float>(price));
        SetText(jumpingUpgradeTxt, LevelText(LevelShown(UpgradeAction::JumpingUpgrade)));
        // The preview a purchase from the first level leaves, for a game restarted on the second.
        if (jump == 2) ShowJumpPreview(0);
    }
}

void UpgradeSystem::SpeedUpUpgrade() {
    const float upgrade = SavedProgress::get(SaveKeys::upgrade);
    const int index = SpeedIndex(upgrade);
    if (SpeedAtTop(index)) return;
    const int price = MoneyForBuySpeed(index);
    SetPrice(speedUpgradeBTN, std::to_string(price));
    if (Balance() < static_cast<float>(price)) return;

    SavedProgress::set(SaveKeys::upgrade, upgrade + 0.1f);
    Events::OnSpeedUpgraded.raise();
    // The label names the level just bought, which is the index the old factor gave.
    SetText(speedUpgradeTxt, LevelText(index));
    Spend(price);
    AfterUprade();
    if (index >= kTopLevel) {
        SetFace(speedUpgradeBTN, maxUI);
        SetPrice(speedUpgradeBTN, "");
        SetText(speedUpgradeTxt, kTopLabel);
        SwitchOff(speedUpgradeBTN);
        SavedProgress::mark(SaveKeys::speedfull);
    }
}

void UpgradeSystem::CapacityUpgrade() {
    if (SavedProgress::has(SaveKeys::capacityfull)) return;
    const int capacity = SavedProgress::get(SaveKeys::capacity);
    const int price = MoneyForBuyCapasity(capacity - 2);
    SetPrice(capacityUpgradeBTN, std::to_string(price));
    if (Balance() < static_cast<float>(price)) return;

    SavedProgress::set(SaveKeys::capacity, capacity + 1);
    Events::OnCapacityUpgraded.raise();
    SetText(capacityUpgradeTxt, LevelText(capacity - 2));
    Spend(price);
    if (engine::SceneObject* finger = parmakUi.get()) finger->setActive(false);
    SavedProgress::mark(SaveKeys::parmaktut);
    AfterUprade();
    if (capacity >= 5) {
        SavedProgress::mark(SaveKeys::capacityfull);
        SetFace(capacityUpgradeBTN, maxUI);
        SetPrice(capacityUpgradeBTN, "");
        SwitchOff(capacityUpgradeBTN);
        SetText(capacityUpgradeTxt, kTopLabel);
    }
}

void UpgradeSystem::JumpingUpgrade() {
    if (SavedProgress::has(SaveKeys::jumpingFull)) return;
    const int jump = JumpLevel();
    const int price = MoneyForBuyAnimasyon(jump);
    SetPrice(jumpingUpgradeBTN, std::to_string(price));
    if (Balance() < static_cast<float>(price)) return;

    ShowJumpPreview(jump - 1);
    SavedProgress::set(SaveKeys::jump, std::to_string(jump + 1));
    SetText(jumpingUpgradeTxt, LevelText(jump + 1));
    Spend(price);
    AfterUprade();
    if (jump >= 2) {
        SavedProgress::mark(SaveKeys::jumpingFull);
        ShowJumpPreview(2);
        SetFace(jumpingUpgradeBTN, maxUI);
        SetPrice(jumpingUpgradeBTN, "");
        SwitchOff(jumpingUpgradeBTN);
        SetText(jumpingUpgradeTxt, kTopLabel);
    }
}

void UpgradeSystem::AfterUprade() {
    // Hidden until the player walks out and in again, so one visit buys one level.
    if (engine::SceneObject* panel = upgradeUIarea.get()) panel->setActive(false);
    SoundCues::play(scene(), "upgrade");
    Vibration::Vibrate(kUpgradeBuzz);
    if (CameraController* director = CameraController::instance) startRoutine(director->CameraZoomInForSec());

    PlayerStackController* stack = PlayerStackController::Instance;
    engine::SceneObject* marker = stack ? stack->stackPos.get() : nullptr;
    engine::Transform* body = marker ? marker->transform().parent() : nullptr;
    if (!body) return;
    scene().instantiate(vfxUpgrade, body->position(), engine::angles::fromEuler({-90.0f, 0.0f, 0.0f}), body);
}

int UpgradeSystem::MoneyForBuySpeed(int sliderNumber) {
    switch (sliderNumber) {
        case 0: return 40;
        case 1: return 40;
        case 2: return 400;
        case 3: return 1000;
        case 4: return 250;
        default: return 0;
    }
}

int UpgradeSystem::MoneyForBuyCapasity(int sliderNumber) {
    switch (sliderNumber) {
        case 2: return 50;
        case 3: return 500;
        case 4: return 250;
        default: return 0;
    }
}

int UpgradeSystem::MoneyForBuyAnimasyon(int sliderNumber) {
    switch (sliderNumber) {
        case 0: return 100;
        case 1: return 100;
        case 2: return 350;
        case 3: return 200;
        case 4: return 250;
        default: return 0;
    }
}

// What the last purchase left on the label: speed names the index before it, capacity the number
// bought above the first-run 3, the mount the level it moved to. A maxed upgrade reads 3 whatever
// the saved value says, as its label does.
int UpgradeSystem::LevelShown(UpgradeAction upgrade) {
    switch (upgrade) {
        case UpgradeAction::SpeedUpUpgrade: {
            const int index = SpeedIndex(SavedProgress::get(SaveKeys::upgrade));
            return SpeedAtTop(index) ? kTopLevel : std::clamp(index - 1, 0, kTopLevel);
        }
        case UpgradeAction::CapacityUpgrade: {
            const int capacity = SavedProgress::get(SaveKeys::capacity);
            if (SavedProgress::has(SaveKeys::capacityfull)) return kTopLevel;
            return std::clamp(capacity - 3, 0, kTopLevel);
        }
        case UpgradeAction::JumpingUpgrade:
            if (SavedProgress::has(SaveKeys::jumpingFull)) return kTopLevel;
            return std::clamp(JumpLevel(), 1, kTopLevel);
    }
    return 0;
}

engine::Routine UpgradeSystem::SerifAcKapa() {
    const engine::ObjectRef poster = serifUiPrefabWanted;
    if (poster) engine::TweenRunner::of(scene()).scaleTo(poster, glm::vec3(1.0f), kPosterPopSeconds);
    co_await engine::seconds(kPosterHoldSeconds);
    if (poster) engine::TweenRunner::of(scene()).scaleTo(poster, glm::vec3(0.0f), kPosterPopSeconds);
}

void UpgradeSystem::ShowJumpPreview(int index) {
    engine::Image* preview = jumpingImage.get();
    if (!preview || index < 0 || static_cast<std::size_t>(index) >= jumpingUpgradeSprites.size()) return;
    preview->sprite = jumpingUpgradeSprites[static_cast<std::size_t>(index)];
}

}  // namespace game
