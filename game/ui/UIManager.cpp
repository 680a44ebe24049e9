#include "game/ui/UIManager.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/assets/SceneManager.h"
#include "engine/camera/Camera.h"
#include "engine/platform/AudioListener.h"
#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/IDebugPanel.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/Vibration.h"

namespace game {

UIManager* UIManager::Instance = nullptr;

namespace {
const glm::vec3 kShown(1.0f);
const glm::vec3 kHidden(0.0f);
constexpr float kStartMoney = 10.0f;  // added at every launch and at the start of every next level
constexpr float kMoneyPunchPeak = 1.18f;    // the money widget's scale at the top of a coin's punch
constexpr float kMoneyPunchRise = 0.05f;    // seconds up to it
constexpr float kMoneyPunchSettle = 0.12f;  // seconds back down to 1
constexpr long kLevelUpBuzz = 80;           // milliseconds: the strongest buzz of the game

engine::AudioListener* mainListener(engine::Scene& scene) {
    engine::Camera* cam = engine::Camera::main(scene);
    return cam ? cam->object().getComponent<engine::AudioListener>() : nullptr;
}

bool levelLoadPending(engine::Scene& scene) {
    const engine::SceneManager* scenes = engine::SceneManager::of(scene);
    return scenes && scenes->loadPending();
}

// A level load waits for the end of the frame, and the listeners of a level start look at the level's
// objects (the bootstrap collects the new spawn points only when its old ones are gone): announced at
// once, they would see the level that is about to go. So the start waits until the new level stands.
engine::Routine levelStartedOnceLoaded(engine::Scene& scene) {
    co_await engine::until([&scene] { return !levelLoadPending(scene); });
    Events::LevelStartedEvent.raise();
}

void raiseLevelStarted(engine::Component& host) {
    if (levelLoadPending(host.scene())) {
        host.startRoutine(levelStartedOnceLoaded(host.scene()));
    } else {
        Events::LevelStartedEvent.raise();
    }
}
}  // namespace

void UIManager::describe(engine::FieldVisitor& v) {
    v.field("fadeInOutDuration", fadeInOutDuration);
    v.field("isGameStart", isGameStart);
    v.field("protectPanel", protectPanel);
    v.field("soundField", soundField);
    v.field("soundOnImage", soundOnImage);
    v.field("soundOffImage", soundOffImage);
    v.field("isSoundEnabled", isSoundEnabled);
    v.field("vibrationField", vibrationField);
    v.field("vibrationOnImage", vibrationOnImage);
    v.field("vibrationOffImage", vibrationOffImage);
    v.field("isVibrationEnabled", isVibrationEnabled);
    v.field("score", score);
    v.field("inGameScore", inGameScore);
    v.field("hudScore", hudScore);
    v.field("finalScore", finalScore);
    v.field("levelText", levelText);
    v.field("menu", menu);
    v.field("levelCompleted", levelCompleted);
    v.field("levelFailed", levelFailed);
    v.field("scoreHudCenter", scoreHudCenter);
    v.field("randomHappening", randomHappening);
    v.field("loopStartIndex", loopStartIndex);
    v.field("isRandom", isRandom);
    v.field("loopCount", loopCount);
    v.field("currentLevel", currentLevel);
    v.field("_coinUIPrefab", _coinUIPrefab);
    v.field("finishSprites", finishSprites);
    v.field("congratsImage", congratsImage);
    v.field("closeDebugButtonPanel", closeDebugButtonPanel);
    v.field("_debugController", _debugController);
    v.field("currentLevelRank", currentLevelRank);
    v.field("leaderBoardManager", leaderBoardManager);
    v.field("leaderBoardObject", leaderBoardObject);
    v.field("uiLevelUp", uiLevelUp);
    v.field("sherifRozeti", sherifRozeti);
    v.field("levelTxt", levelTxt);
    v.field("levelTxtAfterLevelUp", levelTxtAfterLevelUp);
    v.field("animalImage", animalImage);
    v.field("bgIamge", bgIamge);
    v.field("sherifYildiziDefault", sherifYildiziDefault);
    v.field("currrentSherif", currrentSherif);
    v.field("hudCoin", hudCoin);
}

std::string UIManager::NumberText(float value) {
    // Fixed notation: a balance of a million must read 1000000, never 1e+06.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    std::string text(buffer, result.ptr);
    return text == "-0" ? "0" : text;
}

void UIManager::setText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (engine::Label* l = label.get()) l->text = text;
}

// --- creation -----------------------------------------------------------------------------------

void UIManager::onCreate() {
    SingletonThisObject();
    SavedProgress::ensureDefault(SaveKeys::currentLevelRank);
    setText(hudScore, NumberText(score));
    setText(finalScore, NumberText(score));
    inGameScore = SavedProgress::get(SaveKeys::Score);
    setText(hudScore, NumberText(inGameScore));
    currentLevel = SavedProgress::ensureDefault(SaveKeys::Level);
    setText(levelText, "Level " + std::to_string(currentLevel + 1));
    loopCount = SavedProgress::ensureDefault(SaveKeys::LoopCount);
    isVibrationEnabled = SavedProgress::ensureDefault(SaveKeys::Vibration) == 1;
    isSoundEnabled = SavedProgress::ensureDefault(SaveKeys::Sound) == 1;
}

void UIManager::SingletonThisObject() {
    if (Instance && Instance != this) {
        duplicate_ = true;
        scene().destroy(object());
        return;
    }
    Instance = this;
    scene().keepAcrossLoads(object());
}

void UIManager::onEnable() {
    if (engine::SceneManager* scenes = engine::SceneManager::of(scene())) {
        scenes->sceneLoaded.add(this, &UIManager::SceneLoaded);
    }
}

void UIManager::onDisable() {
    if (engine::SceneManager* scenes = engine::SceneManager::of(scene())) {
        scenes->sceneLoaded.remove(this, &UIManager::SceneLoaded);
    }
}

void UIManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIManager::onStart() {
    if (duplicate_) return;
    engine::SceneManager* scenes = engine::SceneManager::of(scene());
    if (scenes && scenes->sceneCount() > 0) {
        scenes->loadScene(SceneIndexOfLevel(currentLevel, static_cast<int>(scenes->sceneCount())));
    }
    if (engine::SceneObject* panel = closeDebugButtonPanel.get()) {
        if (engine::Button* close = panel->getComponentInChildren<engine::Button>(true)) {
            close->onClick.add(this, &UIManager::CloseDebug);
        }
    }
    // The carried stack is the level's and is not built yet: its level is the saved one.
    UpdateLevelwithUI();
    ScoreAdd(kStartMoney);
    startRoutine(StartGame());
}

engine::Routine UIManager::StartGame() {
    startRoutine(Helper::FadeIn(kHidden, menu, fadeInOutDuration));
    co_await engine::realSeconds(0.5f);
    isGameStart = true;
    Events::LevelStartedEvent.raise();
}

void UIManager::SceneLoaded(int) {
    if (SavedProgress::get(SaveKeys::Level) != currentLevel) SavedProgress::set(SaveKeys::Level, currentLevel);
    // Its zones were cleared as they were built; whatever is bought from now on stays, through a
    // restart or a later launch.
    SavedProgress::deleteKey(SaveKeys::levelEnteredAnew);
    // The run to the cave needs the sheriff's star, which no load keeps: a lasso still locked for a run
    // from before (a level completed, or the game left, before the cave) could never be let go, and
    // without the lasso no outlaw brings a new star.
    SavedProgress::deleteKey(SaveKeys::magarayakosuyor);
    CloseDebug();
    if (engine::AudioListener* listener = mainListener(scene())) listener->setEnabled(isSoundEnabled);
    ReplaceSoundAndVibrationButton();
}

void UIManager::CloseDebug() {
    engine::SceneObject* panel = _debugController.get();
    if (IDebugPanel* debug = panel ? panel->getComponent<IDebugPanel>() : nullptr) debug->CloseDebug();
}

// --- money --------------------------------------------------------------------------------------

void UIManager::ScoreAdd(float a) {
    inGameScore += a;
    setText(hudScore, NumberText(inGameScore));
    SavedProgress::set(SaveKeys::Score, inGameScore);
}

void UIManager::MoneyScale() {
    if (engine::SceneObject* widget = scoreHudCenter.get()) {
        engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
        // Coins arrive a frame apart. Each punch takes over from the last one where it stands and aims
        // at the same peak, so a burst holds the widget up at the peak instead of stacking punch on
        // punch, and the last one settles it on exactly 1.
        moneyPunch_.kill(false);
        moneyPunch_ = tweens.sequence(widget)
                          .append(tweens.scaleTo(widget, kMoneyPunchPeak, kMoneyPunchRise).ease(engine::Ease::QuadOut))
                          .append(tweens.scaleTo(widget, 1.0f, kMoneyPunchSettle).ease(engine::Ease::QuadIn));
    }
    ScoreAdd(1.0f);
}

bool UIManager::CoinLandingPixel(const engine::SceneObject* fallback, glm::vec2& pixel) const {
    const engine::SceneObject* at = hudCoin.get();
    if (!at) at = fallback;
    return at && Helper::InterfacePixel(*at, pixel);
}

// --- player level and level-up ------------------------------------------------------------------

void UIManager::UpdateLevelwithUI() { setText(levelTxt, std::to_string(SavedProgress::get(SaveKeys::gameLevel))); }

void UIManager::LevelUp(const std::string& sprite) {
    Vibration::Vibrate(kLevelUpBuzz);
    startRoutine(LevelUpUI(sprite));
}

engine::Routine UIManager::LevelUpUI(std::string sprite) {
    startRoutine(Helper::FadeInForOne(kShown, uiLevelUp, 0.2f));
    setText(levelTxtAfterLevelUp, std::to_string(SavedProgress::get(SaveKeys::gameLevel)));
    if (engine::Image* image = animalImage.get()) image->sprite = sprite;
    co_await engine::seconds(2.0f);
    startRoutine(Helper::FadeInForOne(kHidden, uiLevelUp, 0.2f));
}

// --- sheriff badge ------------------------------------------------------------------------------

void UIManager::SherifRozetCollected() { startRoutine(SherifRozetAlindi()); }

engine::Routine UIManager::SherifRozetAlindi() {
    co_await engine::seconds(0.12f);
    startRoutine(Helper::FadeInForOne(kShown, sherifRozeti, 0.2f));
    co_await engine::seconds(1.0f);
    startRoutine(Helper::FadeInForOne(kHidden, sherifRozeti, 0.2f));
    co_await engine::seconds(0.15f);
    SherifStarGoLeftSide();
}

void UIManager::SherifStarGoLeftSide() {
    engine::SceneObject* original = sherifYildiziDefault.get();
    if (!original) return;
    engine::SceneObject* copy = scene().clone(*original, &transform());
    if (!copy) return;
    engine::RectLayout* rect = copy->getComponent<engine::RectLayout>();
    const engine::RectLayout* home = original->getComponent<engine::RectLayout>();
    if (rect) {
        if (const engine::SceneObject* badge = sherifRozeti.get()) {
            if (const engine::RectLayout* badgeRect = badge->getComponent<engine::RectLayout>()) {
                rect->placePivotAtPixel(badgeRect->pivotPixel());
            }
        }
    }
    copy->setActive(true);
    if (rect && home) {
        const engine::Ref<engine::RectLayout> moving(rect);
        const glm::vec2 end = home->anchoredPosition - glm::vec2(0.0f, 30.0f);
        engine::TweenRunner::of(scene()).to(
            moving, [](engine::RectLayout& r) { return r.anchoredPosition; },
            [](engine::RectLayout& r, glm::vec2 p) { r.anchoredPosition = p; }, end, 0.5f);
    }
    currrentSherif = engine::ObjectRef(copy);
}

// --- flashes and protection ---------------------------------------------------------------------

engine::Routine UIManager::ColorFadeIn() {
    engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
    const auto get = [](engine::Image& i) { return i.color; };
    const auto set = [](engine::Image& i, glm::vec4 c) { i.color = c; };
    if (bgIamge) tweens.to(bgIamge, get, set, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), 0.21f);
    co_await engine::seconds(0.4f);
    if (bgIamge) tweens.to(bgIamge, get, set, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f), 0.6f);
}

engine::Routine UIManager::ProtectScreen() {
    if (engine::SceneObject* panel = protectPanel.get()) panel->setActive(true);
    // Added-up frame times, each after its frame's wait, rather than a wait on the clock's seconds,
    // which would end a frame sooner at 60 frames a second.
    co_await engine::timedStep(3.0f, nullptr, {.order = engine::StepOrder::WaitThenStep});
    if (engine::SceneObject* panel = protectPanel.get()) panel->setActive(false);
}

// --- level flow ---------------------------------------------------------------------------------

void UIManager::LevelCompleted() {
    randomHappening = isRandom;
    Events::LevelCompletedEvent.raise();
    // The balance carries the money banked by the levels before (NextLevel), so banking it whole counts
    // every level's money once.
    score = inGameScore;
    setText(hudScore, NumberText(score));
    setText(finalScore, NumberText(inGameScore));
    startRoutine(Helper::FadeIn(kShown, levelCompleted, fadeInOutDuration));
    SavedProgress::set(SaveKeys::Score, score);
    // "Level" is saved once the next level stands (SceneLoaded): a level that cannot be loaded must
    // not become the one every later start tries first.
    currentLevel += 1;

    engine::SceneManager* scenes = engine::SceneManager::of(scene());
    if (!scenes || scenes->sceneCount() == 0) return;
    const int c = static_cast<int>(scenes->sceneCount());
    const int b = scenes->activeSceneIndex();
    const bool prizeLevel = currentLevel + ((loopCount * loopStartIndex) % c) == ((b % c) + c) % c;
    if ((prizeLevel || randomHappening) && !finishSprites.empty()) {
        const std::string& sprite =
            finishSprites[static_cast<std::size_t>(scene().random().range(0, static_cast<int>(finishSprites.size())))];
        if (engine::Image* image = congratsImage.get()) {
            image->sprite = sprite;
            SizeToPicture(*image);
        }
    }
}

void UIManager::SizeToPicture(engine::Image& image) {
    engine::ImageStore& images = image.scene().system<engine::ImageStore>();
    const engine::StoredImage* stored = images.get(images.find(image.sprite));
    engine::RectLayout* rect = image.object().getComponent<engine::RectLayout>();
    if (stored && rect) rect->sizeDelta = glm::vec2(static_cast<float>(stored->width), static_cast<float>(stored->height));
}

void UIManager::LevelFailed() {
    inGameScore = 0.0f;
    setText(hudScore, NumberText(score));
    setText(finalScore, NumberText(score));
    startRoutine(Helper::FadeIn(kShown, levelFailed, fadeInOutDuration));
}

int UIManager::SceneIndexOfLevel(int level, int count) const {
    if (count <= 0) return 0;
    // A store edited by hand may hold a negative level; it still names a level rather than no index.
    if (level < 0) return ((level % count) + count) % count;
    if (level < count) return level;
    // Past the first pass the levels before loopStartIndex (the tutorial) are not played again. A random
    // order cannot be told from the count of finished levels; this still lands on a level of the loop.
    const int start = std::clamp(loopStartIndex, 0, count - 1);
    return start + (level - count) % (count - start);
}

int UIManager::NextSceneIndex(int active, int count, int draw) const {
    if (active + 1 >= count) return loopStartIndex;
    if (isRandom && loopCount > 0) {
        int n = draw;
        if (n == active) n = n + 1 < count ? n + 1 : n - 1;
        return n;
    }
    return active + 1;
}

void UIManager::NextLevel() {
    startRoutine(ProtectScreen());
    startRoutine(Helper::FadeIn(kHidden, levelCompleted, fadeInOutDuration));
    startRoutine(Helper::FadeIn(kHidden, levelFailed, fadeInOutDuration));

    engine::SceneManager* scenes = engine::SceneManager::of(scene());
    if (scenes && scenes->sceneCount() > 0) {
        const int c = static_cast<int>(scenes->sceneCount());
        const int b = scenes->activeSceneIndex();
        int draw = b;
        if (b + 1 >= c) {
            loopCount += 1;
            SavedProgress::set(SaveKeys::Score, score);
            SavedProgress::set(SaveKeys::LoopCount, loopCount);
        } else if (isRandom && loopCount > 0) {
            draw = scene().random().range(loopStartIndex, c);
        }
        const int n = NextSceneIndex(b, c, draw);
        if (n >= 0 && n < c) {
            // Saved before the load, which waits for the end of the frame. A later pass comes back to
            // levels whose zones are all still saved as bought; entered that way a level would load won.
            SavedProgress::set(SaveKeys::levelEnteredAnew, currentLevel);
            scenes->loadScene(n);
        }
    }
    setText(levelText, "Level " + std::to_string(currentLevel + 1));
    // The next level starts with the banked total and the start money a launch also gives, shown and
    // saved at once. Emptied and left unsaved, the HUD showed 0 while "Score" kept the banked total
    // until the first coin overwrote it: a player who moved on lost his money (and could not buy the
    // next level's first zone) while one who quit and came back kept it.
    inGameScore = score;
    ScoreAdd(kStartMoney);
    Events::StopConfettiesEvent.raise();
    raiseLevelStarted(*this);
}

bool UIManager::BuildingLevelEnteredAnew(engine::Scene& scene) {
    const engine::SceneManager* scenes = engine::SceneManager::of(scene);
    // No level is active while one is being built. The mark holds the count of finished levels NEXT
    // moved on at; a launch after a quit before that load opens the level left, at the count before,
    // and finds it as it was (won, with NEXT).
    return Instance && scenes && scenes->activeSceneIndex() < 0 && SavedProgress::has(SaveKeys::levelEnteredAnew) &&
           SavedProgress::get(SaveKeys::levelEnteredAnew) == Instance->currentLevel;
}

void UIManager::ClearIfEnteredAnew(engine::Scene& scene, const FlagKey& key) {
    if (BuildingLevelEnteredAnew(scene)) SavedProgress::deleteKey(key);
}

void UIManager::RestartLevel() {
    startRoutine(ProtectScreen());
    startRoutine(Helper::FadeIn(kHidden, levelCompleted, fadeInOutDuration));
    startRoutine(Helper::FadeIn(kHidden, levelFailed, fadeInOutDuration));
    engine::SceneManager* scenes = engine::SceneManager::of(scene());
    if (scenes && scenes->activeSceneIndex() >= 0) scenes->loadScene(scenes->activeSceneIndex());
    raiseLevelStarted(*this);
}

void UIManager::LeaderBoardCount() {
    // Off while put away: its several hundred rows cost nothing while nobody looks at them.
    if (engine::SceneObject* board = leaderBoardObject.get()) board->setActive(true);
    startRoutine(Helper::FadeIn(kShown, leaderBoardObject, fadeInOutDuration));
    currentLevelRank = SavedProgress::get(SaveKeys::currentLevelRank) - scene().random().range(7, 13);
    SavedProgress::set(SaveKeys::currentLevelRank, currentLevelRank);
    if (LeaderBoardManager* board = leaderBoardManager.get()) board->ChangeTheRankOfUser(currentLevelRank);
}

void UIManager::CloseLeaderBoard() { startRoutine(PutLeaderBoardAway()); }

engine::Routine UIManager::PutLeaderBoardAway() {
    co_await Helper::FadeIn(kHidden, leaderBoardObject, fadeInOutDuration);
    if (engine::SceneObject* board = leaderBoardObject.get()) board->setActive(false);
}

// --- switches -----------------------------------------------------------------------------------

void UIManager::DisableOrEnableSound() {
    if (engine::AudioListener* listener = mainListener(scene())) {
        listener->setEnabled(!listener->isActiveAndEnabled());
    }
    isSoundEnabled = !isSoundEnabled;
    SavedProgress::set(SaveKeys::Sound, isSoundEnabled ? 1 : 0);
    ReplaceSoundAndVibrationButton();
}

void UIManager::DisableOrEnableVibration() {
    isVibrationEnabled = !isVibrationEnabled;
    SavedProgress::set(SaveKeys::Vibration, isVibrationEnabled ? 1 : 0);
    ReplaceSoundAndVibrationButton();
}

void UIManager::ReplaceSoundAndVibrationButton() {
    if (engine::Image* image = soundField.get()) image->sprite = isSoundEnabled ? soundOnImage : soundOffImage;
    if (engine::Image* image = vibrationField.get()) {
        image->sprite = isVibrationEnabled ? vibrationOnImage : vibrationOffImage;
    }
}

}  // namespace game
