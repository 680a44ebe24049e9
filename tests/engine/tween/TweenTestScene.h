#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/tween/TweenRunner.h"

// A scene with its tween runner, run frame by frame with a fixed frame time.
class TweenTestScene : public ::testing::Test {
protected:
    engine::Scene scene{7};
    engine::TweenRunner& tweens = engine::TweenRunner::of(scene);

    // Runs `frames` frames of `dt` seconds each.
    void run(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) scene.frame(dt);
    }
    engine::SceneObject& object(const char* name = "Thing") { return scene.createObject(name); }
};
