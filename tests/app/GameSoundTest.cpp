// The game heard through a recorded headless run on the real first level with the bot: each moment
// puts its own sound into the mix within a frame of the game's event, a burst of coins stays under
// full scale, the sound switch gives silence (also after the level loads again), and the tune holds
// while game time stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Mixer.h"
#include "engine/store/SettingsStore.h"
#include "game/animals/AnimalController.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/ui/UIManager.h"

namespace {

// The tests step a real game session one frame at a time while the audio system records its mix,
// then judge the recording afterwards. The fixture prepares the saved progress, starts the level
// and then the recording, so a test's own frame counter is also the index of that frame's samples.
// Events and state changes give the frames where a sound is due, and those are compared with the
// frames where it was heard and with the loudness of the mix there.
constexpr double kFrame = 1.0 / 60.0;

class GameSound : public ::testing::Test {
protected:
    GameSound() {
        // A player with the first two pens and money to spend, so the bot buys as well as sells.
        game::SavedProgress::mark(game::SaveKeys::buyZone("sheep"));
        game::SavedProgress::mark(game::SaveKeys::buyZone("turkey"));
        game::SavedProgress::set(game::SaveKeys::Score, 1500.0f);
        session.emplace(LARIAT_SOURCE_DIR "/assets", 5);
        session->startAndSettle(static_cast<float>(kFrame));
        // Recording starts only after the level has settled, which makes recorded frame 0 the
        // first frame a test steps itself.
        audio().startRecording();
    }
    engine::Scene& scene() { return session->scene(); }
    engine::Audio& audio() { return scene().system<engine::Audio>(); }
    // The loudest sample mixed in recorded frames [first, last].
    float peak(int first, int last) {
        // Each entry is the index of a frame's first sample, so a frame ends where the next
        // begins. The last recorded frame has no successor and ends at the end of the recording:
        // with 60 frames and last = 59, entry 60 does not exist and s.size() is used.
        const auto& starts = audio().frameStarts();
        const auto& s = audio().recorded();
        const std::size_t from = starts.at(static_cast<std::size_t>(first));
        const std::size_t to = static_cast<std::size_t>(last + 1) < starts.size() ? starts[static_cast<std::size_t>(last + 1)] : s.size();
        float p = 0.0f;
        for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(s[i]));
        return p;
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    // Optional because it must be built in the constructor's body, after the progress is written.
    // Declared last, it is also destroyed first, while the store and its attachment still exist.
    std::optional<app::GameSession> session;
};

TEST_F(GameSound, EveryMomentOfPlaySoundsWithinAFrameOfItsEventAndACoinBurstStaysUnderFullScale) {
    // The frames at which the game's events said each moment came.
    std::map<std::string, std::vector<int>> moments;
    // Declared outside the loop because the event callbacks capture it by reference and stamp
    // their moments with the frame being played.
    int frame = 0;
    // Only its address matters: it is the key under which the callbacks are added and later
    // removed.
    int receiver = 0;
    game::Events::AtmaCekmeTriggerEvent.add(&receiver, std::function<void()>([&] { moments["ropeThrow"].push_back(frame); }));
    game::Events::OnLevelUpgraded.add(&receiver, std::function<void()>([&] {
        moments["levelUp"].push_back(frame);
        moments["purchase"].push_back(frame);
    }));

    app::AutoplayBot bot(scene());
    std::size_t carried = 0;
    float balance = game::UIManager::Instance->inGameScore;
    std::vector<int> coinFrames;
    for (frame = 0; frame < 240 * 60; ++frame) {
        bot.step();
        scene().frame(kFrame);
        const game::PlayerStackController* stack = game::PlayerStackController::Instance;
        const std::size_t now = stack ? stack->itemsOnPlayer.size() : 0;
        if (now > carried) moments["stackLand"].push_back(frame);
        // A count above the previous one is at least 1, so the stack cannot be null here.
        if (now > carried && stack->isFull()) moments["stackFull"].push_back(frame);
        if (now < carried) moments["penDrop"].push_back(frame);
        carried = now;
        const float money = game::UIManager::Instance->inGameScore;
        // Only a gain of exactly one in a frame counts as a coin, so larger payments and frames
        // that also spend money are left out.
        if (money == balance + 1.0f) coinFrames.push_back(frame);
        balance = money;
        for (const game::AnimalController* a : scene().findComponents<game::AnimalController>()) {
            if (a->isAnimalGettingCaught) {
                // Recorded on every frame of a catch, once however many animals are being caught,
                // so the swing must be heard all through it.
                moments["lassoSwing"].push_back(frame);
                break;
            }
        }
    }
    // The callbacks hold references to this test's locals and must be gone before those are.
    game::Events::AtmaCekmeTriggerEvent.removeAll(&receiver);
    game::Events::OnLevelUpgraded.removeAll(&receiver);
    moments["coin"] = coinFrames;

    ASSERT_EQ(static_cast<int>(audio().frameStarts().size()), frame) << "one share of samples per frame";
    for (const char* sound : {"lassoSwing", "ropeThrow", "stackLand", "stackFull", "penDrop", "coin", "purchase", "levelUp"}) {
        const std::vector<int>& at = moments[sound];
        ASSERT_FALSE(at.empty()) << sound << ": the bot's four minutes never came to this moment";
        const std::vector<int>& heard = audio().framesHeard(sound);
        int missed = 0, quiet = 0;
        for (const int f : at) {
            // The sound may come in the event's frame or the one after, but not before it.
            const bool inTime = std::any_of(heard.begin(), heard.end(), [&](int h) { return h == f || h == f + 1; });
            missed += !inTime;
            // The list of heard frames identifies the sound; this adds that the mix was not silent
            // then. The clamp keeps a moment in the final frame inside the recording.
            quiet += peak(f, std::min(f + 1, frame - 1)) < 0.01f;
        }
        EXPECT_EQ(missed, 0) << sound << ": " << missed << " of " << at.size() << " moments without their sound";
        EXPECT_EQ(quiet, 0) << sound << ": " << quiet << " of " << at.size() << " moments silent in the mix";
    }
    // The cash box rings whenever the bot pays his visit to a waiting line.
    EXPECT_GT(audio().framesHeard("customerPay").size(), 0u);
    EXPECT_GT(audio().playCount("zoneTick"), 2 * audio().playCount("purchase")) << "zones tick as they drain";

    // The busiest second of coins, with the tune and whatever else was going on, under full scale.
    int most = 0, busiest = 0;
    // A sliding window: j is the oldest coin less than 60 frames before coin i. With coins at 10,
    // 40, 69 and 70, the window at 69 holds three; at 70 the coin at 10 drops out, leaving three
    // again, and busiest stays 69 because only a larger count replaces it.
    for (std::size_t i = 0, j = 0; i < coinFrames.size(); ++i) {
        while (coinFrames[i] - coinFrames[j] >= 60) ++j;
        if (static_cast<int>(i - j + 1) > most) {
            most = static_cast<int>(i - j + 1);
            busiest = coinFrames[i];
        }
    }
    ASSERT_GE(most, 30) << "a pile picked up brings a burst of thirty coins a second";
    // Half a second past the last coin is included so that sounds still ringing are measured too.
    EXPECT_LT(peak(std::max(0, busiest - 60), std::min(busiest + 30, frame - 1)), engine::Mixer::kCeiling + 1e-6f);
    EXPECT_GT(peak(std::max(0, busiest - 60), busiest), 0.05f) << "and heard";
    EXPECT_LT(peak(0, frame - 1), 1.0f) << "nothing in the whole run clips";
}

TEST_F(GameSound, TheSoundSwitchSilencesEverythingAlsoAfterALevelLoads) {
    game::UIManager& ui = *game::UIManager::Instance;
    app::AutoplayBot bot(scene());
    for (int i = 0; i < 20 * 60; ++i) {
        bot.step();
        scene().frame(kFrame);
    }
    ASSERT_GT(peak(0, 20 * 60 - 1), 0.05f) << "the tune and the bot's play are heard";
    ASSERT_TRUE(ui.isSoundEnabled);
    ui.DisableOrEnableSound();
    // The index of the next frame to be recorded, which is the first one mixed with the switch
    // off.
    const int off = static_cast<int>(audio().frameStarts().size());
    for (int i = 0; i < 40 * 60; ++i) {
        // Reloads halfway through the silent stretch, leaving twenty seconds on either side of the
        // load.
        if (i == 20 * 60) ui.RestartLevel();
        bot.step();
        scene().frame(kFrame);
    }
    const int plays = audio().totalPlays();
    EXPECT_LT(peak(off, off), peak(0, 20 * 60 - 1)) << "the switch's own frame fades out what was sounding";
    EXPECT_EQ(peak(off + 1, off + 40 * 60 - 1), 0.0f) << "then not a sample, before or after the load";
    EXPECT_FALSE(audio().listenerEnabled());
    EXPECT_EQ(audio().music(), "musicRanch") << "the level still names its tune";
    ui.DisableOrEnableSound();
    for (int i = 0; i < 60; ++i) scene().frame(kFrame);
    EXPECT_GT(peak(off + 40 * 60, off + 40 * 60 + 59), 0.01f) << "switched on, the tune is back";
    EXPECT_EQ(game::SavedProgress::get(game::SaveKeys::Sound), 1);
    EXPECT_GE(audio().totalPlays(), plays);
}

TEST_F(GameSound, TheTuneHoldsWhileGameTimeStandsStill) {
    // Nobody plays: after a few seconds only the tune is heard.
    for (int i = 0; i < 3 * 60; ++i) scene().frame(kFrame);
    ASSERT_EQ(audio().music(), "musicRanch");
    ASSERT_GT(peak(2 * 60, 3 * 60 - 1), 0.01f) << "the tune plays";
    scene().clock().setTimeScale(0.0f);
    // The first frame with time stopped; the sixty held frames are still to still + 59.
    const int still = static_cast<int>(audio().frameStarts().size());
    for (int i = 0; i < 60; ++i) scene().frame(kFrame);
    EXPECT_TRUE(audio().musicPaused());
    EXPECT_EQ(peak(still + 1, still + 59), 0.0f) << "held while paused (its first frame may end the tune's buffer)";
    scene().clock().setTimeScale(1.0f);
    for (int i = 0; i < 30; ++i) scene().frame(kFrame);
    EXPECT_FALSE(audio().musicPaused());
    // Play resumes at still + 60, and the check begins two frames later.
    EXPECT_GT(peak(still + 62, still + 89), 0.01f) << "and goes on";
}

}  // namespace
