#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/FlagKey.h"
#include "game/ui/LeaderBoardManager.h"

namespace game {

// The persistent interface layer: the money balance and its HUD text, the level texts, the sound and
// vibration switches, the panels (start, level completed and failed, level-up, leaderboard, sheriff
// badge), the black flash and the input-blocking protect panel. At start it loads the saved level's
// scene; when a level is finished it chooses the next one.
class UIManager : public engine::Component {
public:
    static UIManager* Instance;  // the live interface layer; set when created, cleared when destroyed

    float fadeInOutDuration = 0.3f;             // seconds to show or hide a panel
    bool isGameStart = false;                   // set 0.5 s of real time after start
    engine::ObjectRef protectPanel;             // full-screen panel that blocks input
    engine::Ref<engine::Image> soundField;      // icon of the sound switch
    std::string soundOnImage, soundOffImage;    // its two pictures
    bool isSoundEnabled = true;                 // sound switch
    engine::Ref<engine::Image> vibrationField;  // icon of the vibration switch
    std::string vibrationOnImage, vibrationOffImage;  // its two pictures
    bool isVibrationEnabled = true;             // vibration switch
    float score = 0.0f;                         // banked total of this run
    float inGameScore = 0.0f;                   // the money balance
    engine::Ref<engine::Label> hudScore;        // HUD money text; target and parent of flying coins
    engine::Ref<engine::Label> finalScore;      // amount on the level panels
    engine::Ref<engine::Label> levelText;       // "Level " and the scene level plus one
    engine::ObjectRef menu;                     // start menu, hidden at start
    engine::ObjectRef levelCompleted;           // level-completed panel
    engine::ObjectRef levelFailed;              // level-failed panel
    engine::ObjectRef scoreHudCenter;           // the money widget that shakes
    bool randomHappening = false;               // isRandom as it was when the level was completed
    int loopStartIndex = 0;                     // build index where the loop restarts
    bool isRandom = false;                      // after the first loop, choose scenes at random
    int loopCount = 0;                          // loops completed, saved under "LoopCount"
    int currentLevel = 0;                       // scene level, saved under "Level"
    engine::TemplateRef _coinUIPrefab;          // coin of the level-end multiplier
    std::vector<std::string> finishSprites;     // pictures for the level-complete panel
    engine::Ref<engine::Image> congratsImage;   // where one of them is shown
    engine::ObjectRef closeDebugButtonPanel;    // holds the button that closes the debug panel
    engine::ObjectRef _debugController;         // the debug panel's object (its controller closes it)
    int currentLevelRank = 0;                   // the player's leaderboard rank, saved under "currentLevelRank"
    engine::Ref<LeaderBoardManager> leaderBoardManager;  // the leaderboard's list
    engine::ObjectRef leaderBoardObject;        // the leaderboard panel, switched on while shown
    engine::ObjectRef uiLevelUp;                // level-up panel
    engine::ObjectRef sherifRozeti;             // the big sheriff badge in the middle of the screen
    engine::Ref<engine::Label> levelTxt;        // player level on the HUD
    engine::Ref<engine::Label> levelTxtAfterLevelUp;  // player level on the level-up panel
    engine::Ref<engine::Image> animalImage;     // picture on the level-up panel
    engine::Ref<engine::Image> bgIamge;         // full-screen colour of the black flash
    engine::ObjectRef sherifYildiziDefault;     // the small sheriff star at its HUD place, copied
    engine::ObjectRef currrentSherif;           // the star copy now shown
    engine::ObjectRef hudCoin;                  // the coin picture on the money widget, where flying coins land

    void describe(engine::FieldVisitor& v) override;

    void ScoreAdd(float a);             // adds `a` (negative spends) to the balance, shows it, saves "Score"
    void MoneyScale();                  // punches the money widget and adds 1
    void UpdateLevelwithUI();           // shows the saved player level in levelTxt
    void LevelUp(const std::string& sprite);  // the level-up panel with that picture, for 2 s
    void SherifRozetCollected();        // the badge sequence, then a star on the HUD
    engine::Routine ColorFadeIn();      // black flash: 0.21 s to black, 0.4 s held, 0.6 s back
    engine::Routine ProtectScreen();    // the protect panel takes every tap for 3 s
    void LevelCompleted();              // banks the balance, shows the panel, saves the next "Level"
    void LevelFailed();                 // shows the failed panel; the balance reads 0 (unsaved)
    void NextLevel();                   // loads the next level scene (looping, optionally at random)
    void RestartLevel();                // loads the active level scene again
    void LeaderBoardCount();            // shows the leaderboard with the rank lowered by 7..12
    void CloseLeaderBoard();            // puts the leaderboard away and switches it off
    void DisableOrEnableSound();        // flips the sound switch (the main camera's listener)
    void DisableOrEnableVibration();    // flips the vibration switch
    void ReplaceSoundAndVibrationButton();  // the switch icons follow the switches
    // The screen pixel where a coin flying to the counter lands: the HUD's coin picture, so that coins
    // never cover the amount, or `fallback` when the HUD has none; false when neither is on a canvas.
    bool CoinLandingPixel(const engine::SceneObject* fallback, glm::vec2& pixel) const;

    // The build index a start loads for the saved count of finished levels `level` among `count` scenes:
    // the first pass in order, then the loop from loopStartIndex on.
    int SceneIndexOfLevel(int level, int count) const;
    // The index NextLevel moves to from `active` among `count` scenes; `draw` picks in
    // loopStartIndex..count-1 when the order is random. Raises and saves nothing.
    int NextSceneIndex(int active, int count, int draw) const;
    // Gives the image's rect the size of its picture, in canvas units; nothing for an unknown picture.
    static void SizeToPicture(engine::Image& image);
    // A number as the HUD shows it: the shortest decimal form of the float (25, 3.5).
    static std::string NumberText(float value);
    // For a level's zone as the level is built, with its bought flag: the flag is cleared when NEXT
    // moved into this level (it starts with its chain unbought), and kept on a launch or a restart.
    static void ClearIfEnteredAnew(engine::Scene& scene, const FlagKey& key);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void SingletonThisObject();         // keeps the first instance across loads; a later one goes
    static bool BuildingLevelEnteredAnew(engine::Scene& scene);  // the level being built is one NEXT asked for
    // After each load: the level that now stands is saved, NEXT's mark of a level entered anew goes, a
    // lasso locked for a run to the cave from before is let go, the listener follows the sound switch.
    void SceneLoaded(int buildIndex);
    void CloseDebug();                  // closes the debug panel, if there is one
    void SherifStarGoLeftSide();        // a star copy flies to its HUD place
    engine::Routine StartGame();        // hides the menu, waits 0.5 s of real time, starts the level
    engine::Routine LevelUpUI(std::string sprite);
    engine::Routine SherifRozetAlindi();
    engine::Routine PutLeaderBoardAway();
    void setText(const engine::Ref<engine::Label>& label, const std::string& text);
    bool duplicate_ = false;  // lost to an earlier instance and on its way out
    engine::TweenHandle moneyPunch_;  // the money widget's running punch, taken over by the next coin
};

}  // namespace game
