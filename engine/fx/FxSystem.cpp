#include "engine/fx/FxSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/fx/LineRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/ImageStore.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr const char* kHookName = "fx.effects";
constexpr int kDotSize = 64;

// White, opaque in the middle and fading smoothly to nothing at the rim.
std::vector<std::uint8_t> softDot() {
    std::vector<std::uint8_t> rgba(kDotSize * kDotSize * 4, 255);
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            const float a = (1.0f - r) * (1.0f - r) * (1.0f + 2.0f * r);
            rgba[static_cast<std::size_t>((y * kDotSize + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return rgba;
}
}  // namespace

FxSystem::FxSystem(Scene& scene) : scene_(scene) {
    // The queue it draws into and the camera particles turn to face; their hooks run ahead of ours in
    // the presentation stage by their places in HookOrder.
    scene_.system<DrawQueue>();
    scene_.system<CameraDirector>();
    ImageStore& images = scene_.system<ImageStore>();
    if (images.find(kSoftDot) == 0) images.put(std::string(kSoftDot), kDotSize, kDotSize, softDot());
    scene_.loop().addHook(FrameStage::Presentation, HookOrder::Effects, kHookName, [this](float dt) { update(dt); });
}

FxSystem::~FxSystem() { scene_.loop().removeHook(kHookName); }

void FxSystem::add(ParticleSystem& system) {
    if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
}

void FxSystem::remove(ParticleSystem& system) {
    auto it = std::find(systems_.begin(), systems_.end(), &system);
    if (it == systems_.end()) return;
    if (updating_ > 0) {
        *it = nullptr;  // the update is walking this list; it tidies up when done
    } else {
        systems_.erase(it);
    }
}

void FxSystem::add(LineRenderer& line) {
    if (std::find(lines_.begin(), lines_.end(), &line) == lines_.end()) lines_.push_back(&line);
}

void FxSystem::remove(LineRenderer& line) {
    auto it = std::find(lines_.begin(), lines_.end(), &line);
    if (it == lines_.end()) return;
    if (updating_ > 0) {
        *it = nullptr;
    } else {
        lines_.erase(it);
    }
}

std::size_t FxSystem::particleSystemCount() const {
    return static_cast<std::size_t>(std::count_if(systems_.begin(), systems_.end(), [](auto* s) { return s; }));
}

std::size_t FxSystem::lineCount() const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [](auto* l) { return l; }));
}

void FxSystem::update(float dt) {
    ++updating_;
    // By index: a stop action may switch a system off (its slot turns null) or a system may be added.
    const std::size_t count = systems_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (ParticleSystem* s = systems_[i]; s && s->isActiveAndEnabled()) s->simulate(dt);
    }
    DrawQueue& queue = scene_.system<DrawQueue>();
    ImageStore& images = scene_.system<ImageStore>();
    const Camera* camera = Camera::main(scene_);
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (ParticleSystem* s = systems_[i]; s && s->isActiveAndEnabled()) s->draw(queue, camera, images);
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (LineRenderer* l = lines_[i]; l && l->isActiveAndEnabled()) l->draw(queue, camera);
    }
    if (--updating_ == 0) {
        std::erase(systems_, nullptr);
        std::erase(lines_, nullptr);
    }
}

}  // namespace engine
