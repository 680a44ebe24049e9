// The mix of the game's own sounds: bursts never clip, the limiter leaves quiet play alone and lets
// go soon after, each sound keeps to its voices, loops and the tune start, hold and stop as asked;
// and the pitch rules of the climbing sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/platform/Mixer.h"
#include "game/core/GameContent.h"
#include "game/core/PitchSteps.h"

using engine::Mixer;
using engine::PlayParams;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kBuffer = 512;

struct Rendered {
    std::vector<float> samples;
    float peak() const {
        float p = 0.0f;
        for (float v : samples) p = std::max(p, std::abs(v));
        return p;
    }
};

// Renders `seconds` in device-sized buffers, calling `at(sampleIndex)` before each buffer.
template <class At>
Rendered run(Mixer& mixer, float seconds, At&& at) {
    Rendered r;
    const auto total = static_cast<std::size_t>(seconds * kRate);
    r.samples.resize(total);
    for (std::size_t i = 0; i < total; i += kBuffer) {
        at(i);
        mixer.render(r.samples.data() + i, std::min(kBuffer, total - i));
    }
    return r;
}

class SoundMix : public ::testing::Test {
protected:
    SoundMix() { game::registerGameContent(); }
};

TEST_F(SoundMix, BurstsStayUnderTheCeilingWithTheTuneUnderThem) {
    struct Case {
        const char* what;
        int plays;            // how many
        float spreadSeconds;  // over how long
        bool everySound;      // every effect of the bank in turn, else coins climbing a burst
    };
    const Case cases[] = {
        {"thirty coins in a second", 30, 1.0f, false},
        {"thirty coins in one buffer", 30, 0.0f, false},
        {"every effect at once", 0, 0.0f, true},
    };
    for (const Case& c : cases) {
        Mixer mixer(kRate);
        mixer.setMusic("musicRanch");
        std::vector<std::string> names;
        for (const engine::Sound& s : mixer.bank().sounds())
            if (s.name.rfind("music", 0) != 0) names.push_back(s.name);
        const int plays = c.everySound ? static_cast<int>(names.size()) : c.plays;
        int played = 0;
        const Rendered r = run(mixer, 2.0f, [&](std::size_t i) {
            while (played < plays && i >= static_cast<std::size_t>(c.spreadSeconds * kRate * played / plays)) {
                if (c.everySound) mixer.play(names[static_cast<std::size_t>(played)], PlayParams{1.2f});
                else mixer.play("coin", PlayParams{1.0f, game::PitchSteps::coinInBurst(played)});
                ++played;
            }
            EXPECT_LE(mixer.voicesPlaying("coin"), Mixer::kVoicesPerSound) << c.what;
        });
        EXPECT_EQ(played, plays) << c.what;
        EXPECT_LT(r.peak(), Mixer::kCeiling + 1e-6f) << c.what;
        EXPECT_GT(r.peak(), Mixer::kKnee) << c.what << ": loud enough to have needed the limiter";
    }
}

TEST_F(SoundMix, TheLimiterLeavesQuietPlayAloneAndLetsGoSoonAfterABurst) {
    Mixer mixer(kRate);
    const std::vector<float>& coin = mixer.bank().find("coin")->samples;
    const float gain = 0.5f;
    // A lone quiet coin comes out exactly as made, scaled by the bus.
    Rendered lone = run(mixer, 0.3f, [&](std::size_t i) {
        if (i == 0) mixer.play("coin", PlayParams{gain});
    });
    for (std::size_t i = 0; i + 1 < coin.size(); ++i)
        ASSERT_NEAR(lone.samples[i], Mixer::kEffectsGain * gain * coin[i], 1e-6f) << i;

    // After a burst of every effect at full gain, half a second of quiet gives the next coin back whole.
    for (const engine::Sound& s : mixer.bank().sounds())
        if (s.name.rfind("music", 0) != 0) mixer.play(s.name, PlayParams{1.5f});
    run(mixer, 1.6f, [](std::size_t) {});
    ASSERT_EQ(mixer.voicesPlaying(), 0) << "the burst is over";
    run(mixer, 0.5f, [](std::size_t) {});
    Rendered after = run(mixer, 0.3f, [&](std::size_t i) {
        if (i == 0) mixer.play("coin", PlayParams{gain});
    });
    for (std::size_t i = 0; i + 1 < coin.size(); ++i)
        ASSERT_NEAR(after.samples[i], lone.samples[i], 1e-4f) << "sample " << i << ": still ducked by the burst";
}

TEST_F(SoundMix, EachSoundKeepsToItsVoicesAndPitchSetsItsLength) {
    Mixer mixer(kRate);
    for (int i = 0; i < 10; ++i) mixer.play("coin", PlayParams{});
    mixer.play("penDrop", PlayParams{});
    std::vector<float> out(kBuffer);
    mixer.render(out.data(), out.size());
    EXPECT_EQ(mixer.voicesPlaying("coin"), Mixer::kVoicesPerSound) << "the newest coins, the older ones faded out";
    EXPECT_EQ(mixer.voicesPlaying("penDrop"), 1) << "a burst of one sound leaves room for the others";

    // An octave up plays in half the time, an octave down in twice.
    const std::size_t length = mixer.bank().find("penDrop")->samples.size();
    for (const float pitch : {2.0f, 1.0f, 0.5f}) {
        Mixer m(kRate);
        m.play("penDrop", PlayParams{1.0f, pitch});
        std::size_t sounding = 0;
        std::vector<float> buffer(64);
        while (m.voicesPlaying() > 0 && sounding < 4 * length) {
            m.render(buffer.data(), buffer.size());
            sounding += buffer.size();
        }
        EXPECT_NEAR(static_cast<double>(sounding), static_cast<double>(length) / pitch, 64.0) << pitch;
    }
}

TEST_F(SoundMix, LoopsRunUntilStoppedAndTheTuneHoldsWhilePausedAndIsSilencedWithTheRest) {
    Mixer mixer(kRate);
    const std::size_t swing = mixer.bank().find("lassoSwing")->samples.size();
    mixer.play("lassoSwing", PlayParams{1.0f, 1.0f, 7});
    std::vector<float> out(3 * swing);
    mixer.render(out.data(), out.size());
    EXPECT_EQ(mixer.voicesPlaying("lassoSwing"), 1) << "three turns of the rope and still going";
    mixer.stop(7);
    mixer.render(out.data(), kBuffer);
    EXPECT_EQ(mixer.voicesPlaying(), 0) << "gone within a buffer of its stop";

    // The tune: a paused stretch is silent once its fade is out, and the tune then goes on from where
    // the fade left it.
    Mixer straight(kRate), paused(kRate);
    straight.setMusic("musicMesa");
    paused.setMusic("musicMesa");
    const auto fade = static_cast<std::size_t>(paused.fadeSamples());
    std::vector<float> a(kRate + kRate / 4), b(kRate / 2), held(kRate / 4), c(kRate / 2);
    straight.render(a.data(), a.size());
    paused.render(b.data(), b.size());
    paused.setMusicPaused(true);
    paused.render(held.data(), held.size());
    EXPECT_TRUE(std::all_of(held.begin() + static_cast<std::ptrdiff_t>(fade), held.end(), [](float v) { return v == 0.0f; }));
    paused.setMusicPaused(false);
    paused.render(c.data(), c.size());
    for (std::size_t i = fade; i < c.size(); i += 97)
        ASSERT_NEAR(c[i], a[kRate / 2 + fade + i], 1e-5f) << "sample " << i << " after the pause";

    // Silenced: nothing at all once the fade is out, plays refused; unsilenced, the tune comes back.
    paused.play("coin", PlayParams{});
    paused.setSilenced(true);
    paused.play("coin", PlayParams{});
    paused.render(held.data(), held.size());
    EXPECT_EQ(paused.voicesPlaying(), 0);
    EXPECT_TRUE(std::all_of(held.begin() + static_cast<std::ptrdiff_t>(fade), held.end(), [](float v) { return v == 0.0f; }));
    paused.setSilenced(false);
    paused.render(held.data(), held.size());
    EXPECT_GT(*std::max_element(held.begin(), held.end()), 0.01f) << "the tune plays on";
}

TEST_F(SoundMix, NothingStopsOnAStep) {
    // Each way a sound can end early, taken where the sound is loud. Two mixers play the same; one of
    // them is told to stop. What the stop takes away (the one's output less the other's) must leave
    // as a fade, never at once: a wave cut where it stands clicks.
    struct Case {
        const char* what;
        std::function<void(Mixer&)> start;  // what both play
        std::function<void(Mixer&)> stop;   // then one of them is told
    };
    const Case cases[] = {
        {"the tune paused", [](Mixer& m) { m.setMusic("musicRanch"); }, [](Mixer& m) { m.setMusicPaused(true); }},
        {"everything silenced", [](Mixer& m) { m.setMusic("musicRanch"); m.play("lassoSwing", PlayParams{1.0f, 1.0f, 3}); },
         [](Mixer& m) { m.setSilenced(true); }},
        {"a loop stopped", [](Mixer& m) { m.play("lassoSwing", PlayParams{1.0f, 1.0f, 3}); }, [](Mixer& m) { m.stop(3); }},
        {"a fifth coin taking the oldest's voice",
         [](Mixer& m) { for (int i = 0; i < Mixer::kVoicesPerSound; ++i) m.play("customerPay", PlayParams{0.5f}); },
         [](Mixer& m) { m.play("customerPay", PlayParams{0.01f}); }},
    };
    for (const Case& c : cases) {
        Mixer told(kRate), untold(kRate);
        c.start(told);
        c.start(untold);
        std::vector<float> a(64), b(64);
        // On to a buffer that ends loud, so that a cut would be a big step.
        for (int i = 0; i < 4000 && !(std::abs(a.back()) > 0.08f); ++i) {
            told.render(a.data(), a.size());
            untold.render(b.data(), b.size());
        }
        ASSERT_GT(std::abs(a.back()), 0.08f) << c.what;
        ASSERT_EQ(a, b) << c.what;
        c.stop(told);
        std::vector<float> after(64), same(64);
        told.render(after.data(), after.size());
        untold.render(same.data(), same.size());
        // Cut, the first samples lose the whole of what was sounding; faded, a sliver of it.
        float taken = 0.0f, sounding = 0.0f;
        for (std::size_t i = 0; i < 8; ++i) {
            taken = std::max(taken, std::abs(same[i] - after[i]));
            sounding = std::max(sounding, std::abs(same[i]));
        }
        EXPECT_LT(taken, 0.05f * sounding + 1e-4f) << c.what << ": " << taken << " of " << sounding << " gone at once";
    }
}

TEST(PitchSteps, StackNotesClimbAPentatonicScaleAndCoinsASemitoneEach) {
    const float semitone = std::pow(2.0f, 1.0f / 12.0f);
    struct Case {
        int height;
        float semitones;
    };
    // One animal is the note as made; the fifth the scale's top, the sixth its octave; then it holds.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 4}, Case{4, 7}, Case{5, 9}, Case{6, 12}, Case{7, 14},
                         Case{11, 24}, Case{12, 24}, Case{40, 24}}) {
        EXPECT_NEAR(game::PitchSteps::stackLanding(c.height), std::pow(semitone, c.semitones), 1e-4f) << c.height;
    }
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{7, 7}, Case{12, 12}, Case{13, 12}, Case{29, 12}, Case{-3, 0}}) {
        EXPECT_NEAR(game::PitchSteps::coinInBurst(c.height), std::pow(semitone, c.semitones), 1e-4f) << c.height;
    }
    // The buy zone's ticks hurry from the first step to the last, never faster than 20 a second.
    float last = game::PitchSteps::zoneTickInterval(0.0f);
    EXPECT_NEAR(last, 0.16f, 1e-6f);
    for (float paid = 0.1f; paid <= 1.0001f; paid += 0.1f) {
        const float now = game::PitchSteps::zoneTickInterval(paid);
        EXPECT_LT(now, last) << paid;
        last = now;
    }
    EXPECT_NEAR(game::PitchSteps::zoneTickInterval(1.0f), 0.05f, 1e-6f);
    EXPECT_NEAR(game::PitchSteps::zoneTickInterval(3.0f), 0.05f, 1e-6f);
}

}  // namespace
