/*
 * Advances a series of prize pictures by one step per completed level and offers a claim when one
 * is full. Saved progress is loaded on creation, and the start sorts the series and shows the
 * current picture. Each level completion both refreshes that picture and starts a delayed routine
 * that moves the slider, whose value drives the picture's fill and the percentage text. When the
 * slider arrives, the routine either saves the new percentage or binds the claim to the button and
 * moves the saved index on.
 */
#include "game/ui/PrizeSpritesManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kStep = 25.0f;  // percent of a picture each completed level fills
}

void PrizeSpritesManager::describe(engine::FieldVisitor& v) {
    v.field("_slider", _slider);
    v.field("destroyAfterLoad", destroyAfterLoad);
    v.field("prizeSpritesOrder", prizeSpritesOrder);
    v.field("prizeSprites", prizeSprites);
    v.field("percentage", percentage);
    v.field("percentageText", percentageText);
    v.field("prizeSpriteArea", prizeSpriteArea);
    v.field("light", light);
    v.field("sliderBackground", sliderBackground);
    v.field("fillImage", fillImage);
    v.field("fillArea", fillArea);
    v.field("nextButton", nextButton);
    v.field("getImage", getImage);
    v.field("nextImage", nextImage);
}

std::string PrizeSpritesManager::PercentText(float value) {
    // nearbyint rounds in the current mode, halves to the even neighbour: 12.5 reads 12, 37.5 reads 38.
    return std::to_string(static_cast<long>(std::nearbyint(value))) + "%";
}

void PrizeSpritesManager::onCreate() {
    prizeSpritesOrder = SavedProgress::ensureDefault(SaveKeys::PrizeSpriteOrder);
    percentage = SavedProgress::ensureDefault(SaveKeys::PrizeSpritePercentage);
}

// Both handlers hear the same event. IncreaseAmount waits 1.5 s before it reads the slider, so
// ReplaceSprites has by then set the bar to the stored percentage.
void PrizeSpritesManager::onEnable() {
    Events::LevelCompletedEvent.add(this, &PrizeSpritesManager::ShowSprites);
    Events::LevelCompletedEvent.add(this, &PrizeSpritesManager::ReplaceSprites);
    if (engine::SceneManager* scenes = engine::SceneManager::of(scene())) {
        scenes->sceneLoaded.add(this, &PrizeSpritesManager::OnSceneLoaded);
    }
}

void PrizeSpritesManager::onDisable() {
    Events::LevelCompletedEvent.remove(this, &PrizeSpritesManager::ShowSprites);
    Events::LevelCompletedEvent.remove(this, &PrizeSpritesManager::ReplaceSprites);
    if (engine::SceneManager* scenes = engine::SceneManager::of(scene())) {
        scenes->sceneLoaded.remove(this, &PrizeSpritesManager::OnSceneLoaded);
    }
}

void PrizeSpritesManager::onStart() {
    if (engine::SceneObject* area = prizeSpriteArea.get()) _slider = area->getComponent<engine::Slider>();
    // The flag keeps the slider from getting a second listener if this runs again.
    if (engine::Slider* slider = _slider.get(); slider && !listeningToSlider_) {
        slider->onValueChanged.add(this, std::function<void(float)>([this](float) { FillFromSlider(); }));
        listeningToSlider_ = true;
    }
    // The size is cast to int before the subtraction; unsigned, an empty series would wrap to a
    // huge number instead of -1. With four pictures an index of 4 means the series is finished.
    if (prizeSpritesOrder > static_cast<int>(prizeSprites.size()) - 1) {
        object().setActive(false);
        return;
    }
    if (!prizeSprites.empty()) {
        // prizeSpritesOrder is an index into the sorted list, not an entry's own order value, so
        // sorting must come before the first lookup. Entries with equal order keep their listed
        // sequence.
        std::stable_sort(prizeSprites.begin(), prizeSprites.end(),
                         [](const PrizeSprites& x, const PrizeSprites& y) { return x.order < y.order; });
        ReplaceSprites();
    }
}

void PrizeSpritesManager::FillFromSlider() {
    engine::Image* fill = fillImage.get();
    engine::Slider* slider = _slider.get();
    if (fill && slider) fill->fillAmount = slider->normalizedValue();
}

void PrizeSpritesManager::ReplaceSprites() {
    // An index outside the series leaves the last shown picture in place.
    if (prizeSpritesOrder < 0 || prizeSpritesOrder > static_cast<int>(prizeSprites.size()) - 1) return;
    const PrizeSprites& entry = prizeSprites[static_cast<std::size_t>(prizeSpritesOrder)];
    if (engine::Image* back = sliderBackground.get()) {
        back->sprite = entry.maskedVersion;
        UIManager::SizeToPicture(*back);
        engine::RectLayout* backRect = back->object().getComponent<engine::RectLayout>();
        // Copied only after SizeToPicture has run on the background, so that the fill and the
        // silhouette cover the same area.
        if (engine::RectLayout* area = fillArea.get(); area && backRect) area->sizeDelta = backRect->sizeDelta;
    }
    if (engine::Image* fill = fillImage.get()) {
        fill->sprite = entry.original;
        fill->fillMethod = engine::FillMethod::Vertical;
        fill->fillFromEnd = false;
    }
    if (engine::Label* text = percentageText.get()) text->text = PercentText(percentage);
    if (engine::Slider* slider = _slider.get()) slider->setValue(percentage);
    // Called directly so that the fill matches the bar whether or not setting the slider raised
    // its change event.
    FillFromSlider();
}

void PrizeSpritesManager::ShowSprites() {
    engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
    tweens.scaleTo(&object(), glm::vec3(1.0f), 1.0f).ease(engine::Ease::CircInOut);
    if (engine::SceneObject* button = nextButton.get()) button->transform().setLocalScale(glm::vec3(0.0f));
    if (engine::Label* text = percentageText.get()) text->color.w = 1.0f;
    startRoutine(IncreaseAmount());
}

// Plays one completed level's progress: hide the button and glow, wait, move the bar for a second,
// bring both back, then store the result. The member percentage keeps its old value until the bar
// has arrived.
engine::Routine PrizeSpritesManager::IncreaseAmount() {
    engine::SceneObject* button = nextButton.get();
    if (button) {
        if (engine::Image* face = button->getComponent<engine::Image>()) {
            // At 75 this step completes the picture, since 75 + 25 = 100. The tolerance allows for
            // a stored float that is not exact.
            face->sprite = std::abs(percentage - 75.0f) < 0.1f ? getImage : nextImage;
        }
        button->transform().setLocalScale(glm::vec3(0.0f));
    }
    if (engine::Image* glow = light.get()) {
        glow->object().setActive(false);
        glow->object().transform().setLocalScale(glm::vec3(0.0f));
    }
    co_await engine::seconds(1.5f);

    engine::Slider* slider = _slider.get();
    if (!slider) co_return;
    const float from = slider->value();
    const float to = percentage + kStep;
    // The slider may be destroyed during the timed step, so it is held by handle and resolved
    // again on each call and once more afterwards.
    const engine::Ref<engine::Slider> bar(slider);
    co_await engine::timedStep(1.0f, [&](float t) {
        engine::Slider* s = bar.get();
        if (!s) return;
        // From 50 to 75, a t of 0.5 sets 62.5, which the text shows as 62%. The text reads the
        // slider back, so it shows the value the bar really holds.
        s->setValue(from + (to - from) * t);
        if (engine::Label* text = percentageText.get()) text->text = PercentText(s->value());
    });
    slider = bar.get();
    if (!slider) co_return;

    engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
    if (engine::SceneObject* b = nextButton.get()) tweens.scaleTo(b, glm::vec3(1.7f), 0.5f);
    if (engine::Image* glow = light.get()) {
        glow->object().setActive(true);
        tweens.scaleTo(&glow->object(), glm::vec3(1.0f), 0.5f);
        tweens.rotateBy(&glow->object(), glm::vec3(0.0f, 0.0f, 360.0f), 1.0f).loops(-1);
    }
    if (std::abs(slider->value() - 100.0f) < 0.1f) {
        // The index is passed on before IncreaseOrder changes it; the other way round, the button
        // would claim the next picture.
        OfferClaim(static_cast<std::size_t>(prizeSpritesOrder));
        IncreaseOrder();
    } else {
        percentage = slider->value();
        SavedProgress::set(SaveKeys::PrizeSpritePercentage, percentage);
    }
}

// The index is captured by value, so the claim stays with the finished picture although
// prizeSpritesOrder has moved on. Clearing this object's earlier listeners first means a new offer
// replaces an old one instead of adding to it.
void PrizeSpritesManager::OfferClaim(std::size_t index) {
    engine::SceneObject* b = nextButton.get();
    engine::Button* click = b ? b->getComponent<engine::Button>() : nullptr;
    if (!click) return;
    // One claim per picture: the listener goes with the first click that runs it.
    click->onClick.removeAll(this);
    click->onClick.add(this, std::function<void()>([this, index] { ClaimPicture(index); }));
}

// The listener is removed before the actions run, so a further click cannot repeat them. The
// actions run in the order they are listed.
void PrizeSpritesManager::ClaimPicture(std::size_t index) {
    if (engine::SceneObject* b = nextButton.get()) {
        if (engine::Button* click = b->getComponent<engine::Button>()) click->onClick.removeAll(this);
    }
    if (index >= prizeSprites.size()) return;
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    for (UIManagerAction action : prizeSprites[index].claimEvent) UIManagerButton::Run(*ui, action);
}

// Index and percentage are saved together, so a restart begins the next picture at zero. The
// display is not touched here: the finished picture stays up until ReplaceSprites runs again.
void PrizeSpritesManager::IncreaseOrder() {
    prizeSpritesOrder += 1;
    SavedProgress::set(SaveKeys::PrizeSpriteOrder, prizeSpritesOrder);
    percentage = 0.0f;
    SavedProgress::set(SaveKeys::PrizeSpritePercentage, 0.0f);
    if (prizeSpritesOrder + 1 >= static_cast<int>(prizeSprites.size())) destroyAfterLoad = true;
}

void PrizeSpritesManager::OnSceneLoaded(int) {
    if (destroyAfterLoad) startRoutine(SwitchOffSoon());
}

// The wait leaves the panel active for one second after the load.
engine::Routine PrizeSpritesManager::SwitchOffSoon() {
    co_await engine::seconds(1.0f);
    object().setActive(false);
}

}  // namespace game
