// Sound effects: made in code, let through only while the listener is on, handed to the device.
#include <gtest/gtest.h>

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
    void play(std::string_view sound) override { played.emplace_back(sound); }
    void stopAll() override { ++stops; }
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

TEST(SoundBank, EverySoundIsShortAudibleAndFreeOfClicks) {
    const SoundBank bank(22050);
    const char* names[] = {"lassoSwing", "ropeThrow", "pop", "coin", "purchase", "levelUp"};
    ASSERT_EQ(bank.sounds().size(), std::size(names));
    for (const char* name : names) {
        const Sound* s = bank.find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->sampleRate, 22050) << name;
        EXPECT_GT(s->seconds(), 0.05f) << name;
        EXPECT_LT(s->seconds(), 1.5f) << name;
        float peak = 0, energy = 0;
        for (float v : s->samples) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_NEAR(peak, 0.7f, 1e-3f) << name << " is levelled with the others, with headroom";
        EXPECT_GT(std::sqrt(energy / static_cast<float>(s->samples.size())), 0.03f) << name << " is not near silence";
        EXPECT_EQ(s->samples.front(), 0.0f) << name << " starts from silence";
        EXPECT_EQ(s->samples.back(), 0.0f) << name << " ends in silence";
    }
    EXPECT_EQ(bank.find("moo"), nullptr);
    EXPECT_NE(bank.find("coin")->samples, bank.find("purchase")->samples);
}

}  // namespace
