#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/camera/ScreenPlacement.h"
#include "engine/ui/CanvasRect.h"

namespace engine {

class Camera;

// Where a canvas draws: flat on the screen, or as a plane in the level.
enum class CanvasMode { Screen, World };

template <>
struct EnumNames<CanvasMode> {
    static constexpr std::string_view names[] = {"Screen", "World"};
};

// The root of an interface tree; the objects below it (with a RectLayout each) are its elements.
// A screen canvas covers the display and is laid out in canvas units: the reference resolution is
// scaled to the display, blending between matching its width (0) and its height (1). A world canvas
// is a plane placed by its object's transform, `unitsPerMetre` canvas units to the metre; its own
// RectLayout (sizeDelta, pivot) gives its size. A screen canvas with a minimum size shrinks its scale
// further where the blend would leave it narrower or lower than that, so a layout made side by side
// for the reference shape keeps its room on a narrower or lower display instead of crowding.
class Canvas : public ScreenPlacement {
public:
    CanvasMode mode = CanvasMode::Screen;           // screen overlay or plane in the level
    glm::vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units the layout was made for
    float matchWidthOrHeight = 0.5f;                // 0 follows the display's width, 1 its height
    glm::vec2 minimumSize{0.0f};                    // screen canvases: never fewer units than this (0: no limit)
    int sortOrder = 0;                              // higher canvases draw on top and take pointers first
    float unitsPerMetre = 100.0f;                   // world canvases: canvas units per metre
    bool faceCamera = false;                        // world canvases: turn to face the main camera
    bool depthTest = true;                          // world canvases: hidden behind the level's models

    void describe(FieldVisitor& v) override;

    float scaleFactor() const;          // screen canvases: pixels per canvas unit; world canvases: 1
    CanvasRect rootRect() const;        // the rect its elements are laid out in, canvas units
    glm::mat4 canvasToWorld() const;    // world canvases: canvas units (x, y, 0) to world metres
    glm::mat4 canvasToWorld(const Camera* camera) const;  // the same, facing `camera` (the main one, found once)
    glm::vec2 canvasToPixel(const glm::vec2& point) const;  // a canvas point on the screen
    glm::vec2 canvasToPixel(const glm::vec2& point, const Camera* camera) const;  // the same, through `camera`
    // The canvas point under a screen pixel; false when a world canvas is edge-on or behind the camera.
    bool pixelToCanvas(const glm::vec2& pixel, glm::vec2& point) const;
    bool pixelToCanvas(const glm::vec2& pixel, glm::vec2& point, const Camera* camera) const;  // through `camera`
    int batchLayer() const { return 2 * sortOrder; }  // draw-batch layer of its elements

    bool placesOnScreen() const override { return mode == CanvasMode::Screen; }
    int effectLayer() const override { return 2 * sortOrder + 1; }
    glm::mat3 elementToUnits(const SceneObject& element) const override;
    glm::mat3 unitsToPixels() const override;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
