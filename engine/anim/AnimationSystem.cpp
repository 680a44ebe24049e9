#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/StateMachine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr const char* kHookName = "anim.machines";
}  // namespace

AnimationSystem::AnimationSystem(Scene& scene) : scene_(scene) {
    scene_.loop().addHook(FrameStage::Animation, HookOrder::StateMachines, kHookName, [this](float dt) { step(dt); });
}

AnimationSystem::~AnimationSystem() { scene_.loop().removeHook(kHookName); }

void AnimationSystem::step(float dt) {
    ++stepping_;
    // By index, re-read each time: a callback may create machines (they wait for the next step) or,
    // through an immediate level unload, free others (their slots turn null here).
    const std::size_t count = machines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        StateMachine* m = machines_[i];
        if (m && m->isActiveAndEnabled()) m->step(dt);
    }
    if (--stepping_ == 0) std::erase(machines_, nullptr);
}

std::size_t AnimationSystem::machineCount() const {
    return static_cast<std::size_t>(std::count_if(machines_.begin(), machines_.end(), [](auto* m) { return m; }));
}

void AnimationSystem::add(StateMachine& machine) { machines_.push_back(&machine); }

void AnimationSystem::remove(StateMachine& machine) {
    auto it = std::find(machines_.begin(), machines_.end(), &machine);
    if (it == machines_.end()) return;
    if (stepping_ > 0) {
        *it = nullptr;  // the step's loop is walking this list; it tidies up when done
    } else {
        machines_.erase(it);
    }
}

}  // namespace engine
