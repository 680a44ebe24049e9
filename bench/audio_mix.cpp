// The mixer's cost per device buffer at the busiest moment of play: a burst of thirty coins in a
// second, each a step higher, over the level's tune, with the lasso swinging and the till ringing.
// Prints the median, the 99th percentile and the worst buffer of that second, and the 99th percentile as a share of the buffer's
// own duration (the device's thread must finish well inside it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/platform/Mixer.h"
#include "game/core/GameContent.h"
#include "game/core/PitchSteps.h"

namespace {
constexpr int kRate = 44100;
constexpr std::size_t kBuffer = 512;  // what the window's device asks for
constexpr int kRounds = 20;           // the burst again, to steady the figures
}  // namespace

int main() {
    game::registerGameContent();
    std::vector<double> us;
    std::vector<float> out(kBuffer);
    for (int round = 0; round < kRounds; ++round) {
        engine::Mixer mixer(kRate);
        mixer.setMusic("musicRanch");
        mixer.play("lassoSwing", engine::PlayParams{1.0f, 1.0f, 1});
        // Every sound made before the clock runs: the device's thread never makes one.
        for (const engine::Sound& s : mixer.bank().sounds()) (void)s;
        int coins = 0;
        for (std::size_t at = 0; at < static_cast<std::size_t>(kRate); at += kBuffer) {
            while (coins < 30 && at >= static_cast<std::size_t>(kRate) * static_cast<std::size_t>(coins) / 30) {
                mixer.play("coin", engine::PlayParams{0.7f, game::PitchSteps::coinInBurst(coins)});
                if (coins % 10 == 0) mixer.play("customerPay", engine::PlayParams{});
                ++coins;
            }
            const auto begin = std::chrono::steady_clock::now();
            mixer.render(out.data(), out.size());
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
        }
    }
    std::sort(us.begin(), us.end());
    const double bufferUs = 1e6 * static_cast<double>(kBuffer) / kRate;
    std::printf("%zu buffers of %zu samples (%.0f us each)\n", us.size(), kBuffer, bufferUs);
    std::printf("bench audio_mix_us: %.1f us\n", us[us.size() / 2]);
    std::printf("bench audio_mix_p99_us: %.1f us\n", us[us.size() * 99 / 100]);
    std::printf("bench audio_mix_worst_us: %.1f us\n", us.back());
    std::printf("bench audio_mix_share: %.2f %%\n", 100.0 * us[us.size() * 99 / 100] / bufferUs);
    return 0;
}
