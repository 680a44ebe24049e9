// The sound and vibration switches, the game's one vibration call, and the buttons that reach the
// interface layer from scene data.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "InterfaceWorld.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/Vibration.h"
#include "game/ui/Vibration.h"

using namespace uimanager_test;
using game::UIManager;
using game::UIManagerAction;

namespace {

// The sound device, as the window run attaches it.
struct RecordingDevice : engine::AudioBackend {
    // Names that got as far as the device, copied into strings because a string_view need not
    // outlive the call. Compared with Audio's own playCount, they show whether a dropped sound
    // still reached the device.
    std::vector<std::string> played;
    int stops = 0;
    void play(std::string_view sound, const engine::PlayParams&) override { played.emplace_back(sound); }
    void stop(int) override {}
    void setMusic(std::string_view) override {}
    void setMusicPaused(bool) override {}
    // Counts only the turns to silence: a call with false adds 0, so switching off and on again
    // leaves stops at 1.
    void setSilenced(bool silenced) override { stops += silenced ? 1 : 0; }
};

// Gives each test a fresh world with its own interface. Members are built in the order they are
// declared, so w has to stand above ui, whose reference comes out of w.
class InterfaceSwitches : public ::testing::Test {
protected:
    InterfaceSwitches() : ui(w.makeInterface()) { w.frames(1); }
    engine::Vibration& motor() { return w.scene.system<engine::Vibration>(); }
    engine::Audio& audio() { return w.scene.system<engine::Audio>(); }

    RecordingDevice device;  // outlives the world, whose listeners still call it on their way out
    InterfaceWorld w{3};
    UIManager& ui;
};

// Walks one interface through eight steps and checks flag, store, icon and motor after each. The
// steps build on one another, so a row put in the middle can shift the expected values of the rows
// after it. Buzzes get through in steps 0, 4, 5 and 7, which is how count ends at 4.
TEST_F(InterfaceSwitches, VibrationOffSilencesEveryBuzzUntilItIsSwitchedOnAgain) {
    struct Step {
        bool flip;      // press the switch first
        long buzz;      // then ask for a buzz of this long
        bool on;        // the switch afterwards
        int count;      // buzzes the device got so far
        int lastMs;     // the latest one's length
    };
    const Step steps[] = {
        {false, 10, true, 1, 10},  {true, 10, false, 1, 10}, {false, 5, false, 1, 10},
        {false, 10, false, 1, 10}, {true, 5, true, 2, 5},     {false, 10, true, 3, 10},
        {true, 10, false, 3, 10},  {true, 5, true, 4, 5},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.flip) ui.DisableOrEnableVibration();
        game::Vibration::Vibrate(s.buzz);
        EXPECT_EQ(ui.isVibrationEnabled, s.on) << "step " << i;
        // The fallback of -1 tells a missing key from a saved 0. Step 0 expects a saved 1 although
        // no switch has been pressed yet.
        EXPECT_EQ(w.store->getInt("Vibration", -1), s.on ? 1 : 0) << "step " << i;
        EXPECT_EQ(ui.vibrationField->sprite, s.on ? "vibration-on" : "vibration-off") << "step " << i;
        EXPECT_EQ(motor().count(), s.count) << "step " << i;
        // A dropped buzz must not overwrite the length either: it stays 10 through step 2, which
        // asks for 5 while the switch is off.
        EXPECT_EQ(motor().lastMilliseconds(), s.lastMs) << "step " << i;
        ++i;
    }
    EXPECT_EQ(ui.soundField->sprite, "speaker-on") << "the other switch's icon stays";
}

TEST_F(InterfaceSwitches, WithoutAnInterfaceLayerNothingBuzzes) {
    // The reference ui must not be used after this; the frame that follows lets the destruction
    // take effect before Instance is read.
    w.scene.destroy(ui.object());
    w.frames(1);
    ASSERT_EQ(UIManager::Instance, nullptr);
    game::Vibration::Vibrate(10);
    EXPECT_EQ(motor().count(), 0);
}

TEST_F(InterfaceSwitches, SoundOffSwitchesTheMainCamerasEarsOffAndSilencesTheGame) {
    audio().attach(&device);
    // The same listener is checked after both presses, which works because no level is loaded in
    // between.
    engine::AudioListener* ears = w.listener();
    ASSERT_NE(ears, nullptr);
    ASSERT_TRUE(ears->enabled());
    audio().play("coin");
    ASSERT_EQ(audio().playCount("coin"), 1);

    ui.DisableOrEnableSound();
    EXPECT_FALSE(ui.isSoundEnabled);
    EXPECT_FALSE(ears->enabled());
    EXPECT_FALSE(audio().listenerEnabled());
    EXPECT_EQ(device.stops, 1) << "what was playing falls silent at once";
    EXPECT_EQ(w.store->getInt("Sound", -1), 0);
    EXPECT_EQ(ui.soundField->sprite, "speaker-off");
    EXPECT_EQ(ui.vibrationField->sprite, "vibration-on");
    audio().play("coin");
    // The count goes 1, 1, 2 over the three plays: a play while the sound is off is not counted,
    // and is not made up for later.
    EXPECT_EQ(audio().playCount("coin"), 1) << "dropped while the sound is off";

    ui.DisableOrEnableSound();
    EXPECT_TRUE(ui.isSoundEnabled);
    EXPECT_TRUE(ears->enabled());
    EXPECT_TRUE(audio().listenerEnabled());
    EXPECT_EQ(w.store->getInt("Sound", -1), 1);
    EXPECT_EQ(ui.soundField->sprite, "speaker-on");
    audio().play("coin");
    EXPECT_EQ(audio().playCount("coin"), 2);
    EXPECT_EQ(device.played, (std::vector<std::string>{"coin", "coin"})) << "the silenced one never reached the device";
}

TEST_F(InterfaceSwitches, AfterEveryLoadTheNewLevelsEarsFollowTheSoundSwitch) {
    // The sound starts on, so each of the three rounds presses the switch once before its load,
    // and both settings are carried into a new level.
    for (const bool soundOn : {false, true, false}) {
        if (ui.isSoundEnabled != soundOn) ui.DisableOrEnableSound();
        // The count runs on across rounds, so each round compares with its own start: it rises by
        // 0, then 1, then 0.
        const int before = audio().playCount("moo");
        ui.NextLevel();
        w.frames(1);
        // Fetched again after every load, since the new level brings its own camera and listener;
        // a pointer kept from the round before would be the old one.
        engine::AudioListener* ears = w.listener();
        ASSERT_NE(ears, nullptr);
        EXPECT_EQ(ears->enabled(), soundOn) << soundOn << ": the new camera's listener";
        EXPECT_EQ(audio().listenerEnabled(), soundOn) << soundOn;
        audio().play("moo");
        EXPECT_EQ(audio().playCount("moo"), before + (soundOn ? 1 : 0)) << soundOn;
        EXPECT_EQ(ui.soundField->sprite, soundOn ? "speaker-on" : "speaker-off") << soundOn;
    }
}

TEST(InterfaceSwitchesWithoutCamera, TheSwitchStillFlipsAndIsSavedWhenNoCameraListens) {
    // Two scenes that hold nothing but a name, so there is no camera for a listener to sit on, and
    // a second level for NextLevel to go to.
    InterfaceWorld w(std::vector<std::string>{R"({ "name": "Dark" })", R"({ "name": "Dark2" })"});
    UIManager& ui = w.makeInterface();
    w.frames(1);
    ASSERT_EQ(w.listener(), nullptr);
    ui.DisableOrEnableSound();
    EXPECT_FALSE(ui.isSoundEnabled);
    EXPECT_EQ(w.store->getInt("Sound", -1), 0);
    ui.NextLevel();
    w.frames(1);
    EXPECT_EQ(w.scenes->activeSceneIndex(), 1);
    EXPECT_EQ(ui.soundField->sprite, "speaker-off");
}

// Every action of a panel button, clicked the way a tap or the bot clicks it.
TEST(InterfaceButton, AClickRunsItsActionOnTheInterfaceLayer) {
    // One action and the check that it took effect. The check may run frames itself, as the two
    // level-loading actions need one before their load shows.
    struct Case {
        UIManagerAction action;
        std::function<bool(InterfaceWorld&, UIManager&)> done;
    };
    const Case cases[] = {
        {UIManagerAction::LevelCompleted,
         [](InterfaceWorld& w, UIManager& ui) { return ui.currentLevel == 1 && w.store->getInt("Level") == 0; }},
        {UIManagerAction::LevelFailed, [](InterfaceWorld&, UIManager& ui) { return ui.inGameScore == 0.0f; }},
        {UIManagerAction::NextLevel,
         [](InterfaceWorld& w, UIManager&) { w.frames(1); return w.scenes->activeSceneIndex() == 1; }},
        {UIManagerAction::RestartLevel,
         [](InterfaceWorld& w, UIManager&) {
             w.frames(1);
             return w.loads == std::vector<int>{0, 0};
         }},
        {UIManagerAction::LeaderBoardCount,
         [](InterfaceWorld& w, UIManager& ui) {
             return ui.currentLevelRank >= 588 && ui.currentLevelRank <= 593 &&
                    w.store->getInt("currentLevelRank") == ui.currentLevelRank;
         }},
        {UIManagerAction::DisableOrEnableSound, [](InterfaceWorld&, UIManager& ui) { return !ui.isSoundEnabled; }},
        {UIManagerAction::DisableOrEnableVibration,
         [](InterfaceWorld&, UIManager& ui) { return !ui.isVibrationEnabled; }},
    };
    for (const Case& c : cases) {
        // The name is looked up by the enumerator's number, so the names have to stand in the
        // order of the enum.
        const std::string name(engine::EnumNames<UIManagerAction>::names[static_cast<int>(c.action)]);
        // A new world for every action, so that nothing one click changed can make the next check
        // pass or fail.
        InterfaceWorld w(3);
        UIManager& ui = w.makeInterface();
        w.frames(1);
        engine::Button& button = w.button(c.action);
        EXPECT_TRUE(button.click()) << name;
        EXPECT_TRUE(c.done(w, ui)) << name;
    }
}

TEST(InterfaceButton, AButtonWithoutAnInterfaceLayerOrSwitchedOffDoesNothing) {
    InterfaceWorld w(3);
    engine::Button& orphan = w.button(UIManagerAction::NextLevel);
    EXPECT_TRUE(orphan.click()) << "the click happens, and reaches no one";
    w.frames(1);
    // The frame before this gives a requested load the chance to happen; -1 means no level has
    // become active.
    EXPECT_EQ(w.scenes->activeSceneIndex(), -1);

    UIManager& ui = w.makeInterface();
    w.frames(1);
    engine::Button& vibration = w.button(UIManagerAction::DisableOrEnableVibration);
    // Only the link component is switched off, not the button, so the click itself still goes
    // ahead.
    vibration.object().getComponent<game::UIManagerButton>()->setEnabled(false);
    vibration.click();
    EXPECT_TRUE(ui.isVibrationEnabled) << "a switched-off link no longer listens";
    vibration.object().getComponent<game::UIManagerButton>()->setEnabled(true);
    // With two subscriptions this click would flip the switch twice and leave it on, so the next
    // check would fail.
    vibration.click();
    EXPECT_FALSE(ui.isVibrationEnabled);
    vibration.click();
    EXPECT_TRUE(ui.isVibrationEnabled) << "listening once, not once per switching on";
}

}  // namespace

namespace {

// The HUD's finish button: a second tap before the level-completed panel covers it must not bank the
// money twice; it works again once the next level has started.
TEST(InterfaceButton, AFinishButtonLocksUntilTheNextLevelStarts) {
    InterfaceWorld w(3);
    UIManager& ui = w.makeInterface();
    w.frames(40);  // past the first level start
    engine::Button& finish = w.button(UIManagerAction::LevelCompleted);
    finish.object().getComponent<game::UIManagerButton>()->lockUntilLevelStart = true;
    // On the HUD, which outlives the level loads.
    w.scene.keepAcrossLoads(finish.object().transform().parent()->object());
    ui.ScoreAdd(5.0f);
    // Read before the clicks, as the amount that one completion should add to the score.
    const float banked = ui.inGameScore;
    finish.click();
    finish.click();
    EXPECT_FLOAT_EQ(ui.score, banked) << "banked once";
    EXPECT_EQ(ui.currentLevel, 1) << "one level on, not two";
    EXPECT_FALSE(finish.interactable);
    ui.NextLevel();
    // The lock is lifted by the start of the level and not by the NextLevel call, so frames have
    // to run first.
    w.frames(5);
    EXPECT_TRUE(finish.interactable) << "the next level has started";
}

}  // namespace
