// The game's sound effects, made by the runtime's sound bank once the game's content is registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/platform/SoundBank.h"
#include "game/core/GameContent.h"

using namespace engine;

namespace {

float mean(const std::vector<float>& v) {
    double sum = 0.0;
    for (float x : v) sum += x;
    return static_cast<float>(sum / static_cast<double>(v.size()));
}

float rms(const std::vector<float>& v, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(v[i]) * v[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
}

TEST(GameSounds, EverySoundIsShortAudibleAndFreeOfClicks) {
    game::registerGameContent();
    const SoundBank bank(22050);
    const char* names[] = {"lassoSwing", "ropeThrow", "stackLand", "stackFull", "penDrop",  "customerPay",
                           "coin",       "zoneTick",  "purchase",  "levelUp",   "upgrade",  "hire",
                           "hammer",     "badge",     "caveDoor",  "mount",     "dismount", "dialTick",
                           "dialStop",   "confetti",  "button",    "musicRanch", "musicValley", "musicMesa"};
    ASSERT_EQ(bank.sounds().size(), std::size(names));
    for (const char* name : names) {
        const Sound* s = bank.find(name);
        ASSERT_NE(s, nullptr) << name;
        const bool tune = std::string_view(name).substr(0, 5) == "music";
        EXPECT_EQ(s->sampleRate, 22050) << name;
        EXPECT_GT(s->seconds(), tune ? 10.0f : 0.03f) << name;
        EXPECT_LT(s->seconds(), tune ? 30.0f : 1.5f) << name << (tune ? "" : ": an effect is short");
        float peak = 0, energy = 0;
        for (float v : s->samples) {
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, SoundBank::kPeak + 1e-4f) << name << " leaves headroom";
        EXPECT_GT(std::sqrt(energy / static_cast<float>(s->samples.size())), 0.03f) << name << " is not near silence";
        // As loud as the others to the ear, within 4.5 dB: only a tick shorter than the ear's tenth of
        // a second may stay quieter, as it stops at the peak.
        if (s->seconds() >= 0.1f) {
            EXPECT_GT(SoundBank::loudness(s->samples, s->sampleRate), 0.6f * SoundBank::kLoudness) << name << " is as loud as the others";
        }
        // Sitting off zero, a sound moves the speaker's cone off its rest for as long as it plays.
        EXPECT_LT(std::abs(mean(s->samples)), 2e-3f) << name << " swings about zero";
        if (tune) {
            // A tune goes round: its end runs into its start and is not faded to nothing at the seam.
            const std::size_t ms = 22;
            EXPECT_GT(rms(s->samples, s->samples.size() - ms, ms), 0.4f * rms(s->samples, s->samples.size() - 11 * ms, 10 * ms))
                << name << ": a dip at the loop's seam";
        } else {
            EXPECT_EQ(s->samples.front(), 0.0f) << name << " starts from silence";
            EXPECT_EQ(s->samples.back(), 0.0f) << name << " ends in silence";
        }
    }
    EXPECT_EQ(bank.find("moo"), nullptr);
    EXPECT_NE(bank.find("coin")->samples, bank.find("purchase")->samples);
    EXPECT_NE(bank.find("musicRanch")->samples, bank.find("musicValley")->samples) << "each level its own tune";
}

TEST(GameSounds, TheNoisySoundsAreTheSameInEveryBank) {
    // The whoosh and the throw are made from noise: a second bank (a second device) sounds the same.
    game::registerGameContent();
    const SoundBank first(44100), second(44100);
    for (const char* name : {"lassoSwing", "ropeThrow", "customerPay", "hammer", "stackLand", "musicRanch"}) {
        EXPECT_EQ(first.find(name)->samples, second.find(name)->samples) << name;
    }
}

}  // namespace
