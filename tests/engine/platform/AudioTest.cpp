// Sound effects: made in code, let through only while the listener is on, handed to the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Audio.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/SoundBank.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

struct RecordingDevice : AudioBackend {
    std::vector<std::string> played;
    int stops = 0;
    void play(std::string_view sound, const engine::PlayParams&) override { played.emplace_back(sound); }
    void stop(int) override {}
    void setMusic(std::string_view) override {}
    void setMusicPaused(bool) override {}
    void setSilenced(bool silenced) override { stops += silenced ? 1 : 0; }
};

TEST(Audio, PlaysAreCountedAndPassedOnOnlyWhileTheListenerIsOn) {
    Scene scene;
    Audio& audio = scene.system<Audio>();
    RecordingDevice device;
    audio.attach(&device);

    audio.play("coin");
    audio.play("coin");
    audio.play("pop");
    EXPECT_EQ(audio.playCount("coin"), 2);
    EXPECT_EQ(audio.playCount("pop"), 1);
    EXPECT_EQ(audio.playCount("levelUp"), 0);

    audio.setListenerEnabled(false);
    EXPECT_EQ(device.stops, 1) << "what was playing stops at once";
    audio.play("coin");
    audio.play("purchase");
    EXPECT_EQ(audio.playCount("coin"), 2);
    EXPECT_EQ(audio.playCount("purchase"), 0);
    audio.setListenerEnabled(false);
    EXPECT_EQ(device.stops, 1) << "switching off twice stops once";

    audio.setListenerEnabled(true);
    audio.play("purchase");
    EXPECT_EQ(audio.totalPlays(), 4);
    EXPECT_EQ(device.played, (std::vector<std::string>{"coin", "coin", "pop", "purchase"}));

    // Without a device (headless) plays are still counted.
    audio.attach(nullptr);
    audio.play("pop");
    EXPECT_EQ(audio.playCount("pop"), 2);
    EXPECT_EQ(device.played.size(), 4u);
}

TEST(SoundBank, DefinedSoundsAreMadeAtTheBanksRateLevelledAndFadedAtBothEnds) {
    EXPECT_TRUE(SoundBank::names().empty()) << "the runtime has no sounds of its own";
    EXPECT_TRUE(SoundBank(22050).sounds().empty());

    // A loud tone and a quiet one with a counter kept in the wave: each bank gets a fresh wave.
    SoundBank::define("loud", 0.2f, [](float) -> SoundBank::Wave {
        return [](float t, float) { return 3.0f * std::sin(6.2831853f * 440.0f * t); };
    });
    SoundBank::define("quiet", 0.5f, [](float rate) -> SoundBank::Wave {
        float phase = 0.0f;
        return [rate, phase](float, float u) mutable {
            phase += 300.0f / rate;
            return 0.01f * std::sin(6.2831853f * phase) * std::sin(3.1415927f * u);
        };
    });
    EXPECT_EQ(SoundBank::names(), (std::vector<std::string>{"loud", "quiet"}));
    for (int rate : {22050, 48000}) {
        const SoundBank bank(rate);
        ASSERT_EQ(bank.sounds().size(), 2u);
        EXPECT_EQ(bank.sounds()[0].name, "loud") << "in the order defined";
        for (const Sound& s : bank.sounds()) {
            EXPECT_EQ(s.sampleRate, rate);
            float peak = 0;
            for (float v : s.samples) peak = std::max(peak, std::abs(v));
            EXPECT_NEAR(peak, 0.7f, 1e-3f) << s.name << " is levelled with the others";
            EXPECT_EQ(s.samples.front(), 0.0f) << s.name;
            EXPECT_EQ(s.samples.back(), 0.0f) << s.name;
        }
        EXPECT_NEAR(bank.find("loud")->seconds(), 0.2f, 1e-3f);
        EXPECT_NEAR(bank.find("quiet")->seconds(), 0.5f, 1e-3f);
        EXPECT_EQ(bank.find("quiet")->samples, SoundBank(rate).find("quiet")->samples) << "a fresh wave per bank";
    }

    // Defining a name again replaces the sound and keeps its place.
    SoundBank::define("loud", 0.1f, [](float) -> SoundBank::Wave { return [](float, float u) { return u; }; });
    EXPECT_EQ(SoundBank::names(), (std::vector<std::string>{"loud", "quiet"}));
    EXPECT_NEAR(SoundBank(22050).find("loud")->seconds(), 0.1f, 1e-3f);
    EXPECT_EQ(SoundBank(22050).find("moo"), nullptr);
}

}  // namespace
