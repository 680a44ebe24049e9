#include "engine/time/FrameLoop.h"

#include <algorithm>
#include <chrono>

namespace engine {

void FrameLoop::addHook(FrameStage stage, HookOrder order, std::string name, StageFn fn) {
    // Kept sorted by stage, then place; a new hook goes after those of its place already there.
    auto hook = std::make_shared<Hook>(Hook{stage, order, std::move(name), std::move(fn)});
    auto at = std::upper_bound(hooks_.begin(), hooks_.end(), hook, [](const auto& a, const auto& b) {
        return a->stage != b->stage ? a->stage < b->stage : a->order < b->order;
    });
    hooks_.insert(at, std::move(hook));
}

void FrameLoop::addHook(FrameStage stage, std::string name, StageFn fn) {
    addHook(stage, HookOrder::Unordered, std::move(name), std::move(fn));
}

void FrameLoop::removeHook(const std::string& name) {
    std::erase_if(hooks_, [&](const std::shared_ptr<Hook>& h) { return h->name == name; });
}

void FrameLoop::runStage(FrameStage stage, float dt) {
    // The stage's hooks as they stand now: a hook that adds or removes hooks (a system made on first
    // use) changes the next frame, never shifts this walk.
    stageHooks_.clear();
    for (const std::shared_ptr<Hook>& h : hooks_) {
        if (h->stage == stage) stageHooks_.push_back(h);
    }
    // Stages never nest, so the buffer is not touched while it is walked.
    if (!timing_) {
        for (const std::shared_ptr<Hook>& h : stageHooks_) h->fn(dt);
        return;
    }
    for (const std::shared_ptr<Hook>& h : stageHooks_) {
        const auto begin = std::chrono::steady_clock::now();
        h->fn(dt);
        h->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        ++h->calls;
    }
}

void FrameLoop::setTiming(bool on) { timing_ = on; }

std::vector<FrameLoop::HookTime> FrameLoop::timings() const {
    std::vector<HookTime> out;
    out.reserve(hooks_.size());
    for (const std::shared_ptr<Hook>& h : hooks_) out.push_back({h->name, h->seconds, h->calls});
    return out;
}

void FrameLoop::runFrame(double dt) {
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
