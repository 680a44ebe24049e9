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

TEST(SoundBank, DefinedSoundsAreMadeAtTheBanksRateLevelledByLoudnessAndFadedAtBothEnds) {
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
            EXPECT_LE(peak, SoundBank::kPeak + 1e-4f) << s.name;
            EXPECT_NEAR(SoundBank::loudness(s.samples, rate), SoundBank::kLoudness, 2e-3f) << s.name << " is levelled with the others";
            EXPECT_EQ(s.samples.front(), 0.0f) << s.name;
            EXPECT_EQ(s.samples.back(), 0.0f) << s.name;
        }
        EXPECT_NEAR(bank.find("loud")->seconds(), 0.2f, 1e-3f);
        EXPECT_NEAR(bank.find("quiet")->seconds(), 0.5f, 1e-3f);
        EXPECT_EQ(bank.find("quiet")->samples, SoundBank(rate).find("quiet")->samples) << "a fresh wave per bank";
    }

    // Loudness is as the ear hears it: the same sine is quieter at 100 Hz and at 14 kHz than at 1 kHz,
    // a click quieter than a held tone of its peak; a sound that would need more than kPeak to be as
    // loud as the others stops there.
    const auto tone = [](float hz, float seconds) {
        std::vector<float> v(static_cast<std::size_t>(seconds * 44100.0f));
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / 44100.0f);
        return v;
    };
    const float at1k = SoundBank::loudness(tone(1000.0f, 0.3f), 44100);
    EXPECT_NEAR(at1k, 0.5f / std::sqrt(2.0f), 5e-3f) << "1 kHz counts as it is";
    EXPECT_LT(SoundBank::loudness(tone(100.0f, 0.3f), 44100), 0.2f * at1k);
    EXPECT_LT(SoundBank::loudness(tone(14000.0f, 0.3f), 44100), 0.7f * at1k);
    EXPECT_LT(SoundBank::loudness(tone(1000.0f, 0.01f), 44100), 0.4f * at1k) << "a hundredth of a second of it";
    SoundBank::define("hum", 0.3f, [](float) -> SoundBank::Wave { return [](float t, float) { return std::sin(6.2831853f * 80.0f * t); }; });
    {
        const SoundBank bank(44100);
        const Sound* hum = bank.find("hum");
        float peak = 0;
        for (float v : hum->samples) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, SoundBank::kPeak, 1e-3f);
        EXPECT_LT(SoundBank::loudness(hum->samples, 44100), SoundBank::kLoudness);
    }

    // A sound made to go round keeps its ends as made; only the fades go, the level holds.
    SoundBank::defineLoop("round", 0.5f, [](float) -> SoundBank::Wave { return [](float t, float) { return std::cos(6.2831853f * 440.0f * t); }; });
    {
        const SoundBank bank(44100);
        const Sound* round = bank.find("round");
        EXPECT_GT(round->samples.front(), 0.3f) << "not faded in";
        EXPECT_GT(round->samples.back(), 0.3f) << "not faded out";
        EXPECT_NEAR(SoundBank::loudness(round->samples, 44100), SoundBank::kLoudness, 2e-3f);
    }

    // Defining a name again replaces the sound and keeps its place.
    SoundBank::define("loud", 0.1f, [](float) -> SoundBank::Wave { return [](float, float u) { return u; }; });
    EXPECT_EQ(SoundBank::names(), (std::vector<std::string>{"loud", "quiet", "hum", "round"}));
    EXPECT_NEAR(SoundBank(22050).find("loud")->seconds(), 0.1f, 1e-3f);
    EXPECT_EQ(SoundBank(22050).find("moo"), nullptr);
}

}  // namespace
