#include "engine/time/FrameLoop.h"

#include <algorithm>

namespace engine {

void FrameLoop::addHook(FrameStage stage, std::string name, StageFn fn) {
    // Kept sorted by stage; stable so that hooks of a stage keep the order they came in.
    Hook hook{stage, std::move(name), std::move(fn)};
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), stage,
                               [](FrameStage s, const Hook& h) { return s < h.stage; });
    hooks_.insert(at, std::move(hook));
}

void FrameLoop::removeHook(const std::string& name) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.name == name; });
}

void FrameLoop::runStage(FrameStage stage, float dt) {
    // Index loop: a hook may add or remove hooks of later stages while it runs.
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].stage != stage) continue;
        StageFn fn = hooks_[i].fn;
        fn(dt);
    }
}

void FrameLoop::runFrame(float dt) {
    clock_.beginFrame(dt);
    const float gameDt = clock_.deltaTime();
    runStage(FrameStage::Input, gameDt);
    const int steps = clock_.takePhysicsSteps();
    for (int i = 0; i < steps; ++i) runStage(FrameStage::PhysicsStep, clock_.fixedDeltaTime());
    for (FrameStage s : {FrameStage::Tick, FrameStage::Routines, FrameStage::Navigation, FrameStage::Animation,
                         FrameStage::Tweens, FrameStage::Presentation, FrameStage::EndOfFrame,
                         FrameStage::Render}) {
        runStage(s, gameDt);
    }
}

}  // namespace engine
