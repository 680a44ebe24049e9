#pragma once

#include <glm/glm.hpp>

#include "engine/scene/SceneSystem.h"

namespace engine {

class Scene;

// The size of what the game is drawn on, in pixels; the window sets it, headless runs keep the default.
class Display : public SceneSystem {
public:
    explicit Display(Scene&) {}

    glm::vec2 size() const { return size_; }                 // drawable pixels (width, height)
    void setSize(const glm::vec2& pixels) { size_ = pixels; }  // the window resized
    float aspect() const { return size_.y > 0.0f ? size_.x / size_.y : 1.0f; }  // width / height
    float pixelRatio() const { return pixelRatio_; }         // drawable pixels per window point (high-DPI)
    void setPixelRatio(float r) { pixelRatio_ = r; }         // the window moved to another screen

private:
    glm::vec2 size_{540.0f, 960.0f};
    float pixelRatio_ = 1.0f;
};

}  // namespace engine
