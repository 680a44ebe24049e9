#include "game/core/SoundCues.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/platform/Audio.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSystem.h"
#include "game/core/PitchSteps.h"

namespace game {

namespace {
constexpr float kFarthest = 1.0f / 3.0f;  // what is heard of a sound well out of view
constexpr double kBurstGap = 0.25;        // seconds between coins that still count as one burst

// Where the money counter's burst stands, kept with the scene.
struct CoinBurst : engine::SceneSystem {
    explicit CoinBurst(engine::Scene&) {}
    double last = -1.0;
    int count = 0;
};
}  // namespace

void SoundCues::play(engine::Scene& scene, std::string_view sound, float gain, float pitch) {
    scene.system<engine::Audio>().play(sound, gain, pitch);
}

float SoundCues::heardAt(engine::Scene& scene, const glm::vec3& where) {
    const engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) return 1.0f;
    const glm::vec2 view = scene.system<engine::Display>().size();
    const glm::vec3 screen = camera->worldToScreen(where, view);
    if (screen.z <= 0.0f) return kFarthest;
    // How far outside the picture, in picture sizes: a step off the edge is still nearly full.
    const float outX = std::max({0.0f, -screen.x, screen.x - view.x}) / std::max(1.0f, view.x);
    const float outY = std::max({0.0f, -screen.y, screen.y - view.y}) / std::max(1.0f, view.y);
    const float out = std::max(outX, outY);
    return std::max(kFarthest, 1.0f - (1.0f - kFarthest) * std::min(1.0f, out * 2.0f));
}

void SoundCues::playAt(engine::Scene& scene, std::string_view sound, const glm::vec3& where, float gain, float pitch) {
    play(scene, sound, gain * heardAt(scene, where), pitch);
}

void SoundCues::coinArrived(engine::Scene& scene) {
    CoinBurst& b = scene.system<CoinBurst>();
    const double now = scene.clock().realTime();
    if (b.last < 0.0 || now - b.last > kBurstGap) b.count = 0;
    else ++b.count;
    b.last = now;
    play(scene, "coin", 0.7f, PitchSteps::coinInBurst(b.count));
}

}  // namespace game
