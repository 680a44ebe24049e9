// The game's sound effects, made by the runtime's sound bank once the game's content is registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/platform/SoundBank.h"
#include "game/core/GameContent.h"

using namespace engine;

namespace {

TEST(GameSounds, EverySoundIsShortAudibleAndFreeOfClicks) {
    game::registerGameContent();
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

TEST(GameSounds, TheNoisySoundsAreTheSameInEveryBank) {
    // The whoosh and the throw are made from noise: a second bank (a second device) sounds the same.
    game::registerGameContent();
    const SoundBank first(44100), second(44100);
    for (const char* name : {"lassoSwing", "ropeThrow", "purchase"}) {
        EXPECT_EQ(first.find(name)->samples, second.find(name)->samples) << name;
    }
}

}  // namespace
