#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Signal.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiPainter.h"

namespace engine {

class Button;
class Canvas;
class Font;
class Graphic;
class Joystick;
class PointerEvents;
class Scene;
class SceneObject;
class ScrollView;

// Lays out every canvas and draws it into the DrawQueue each frame (presentation stage, after the
// camera rigs), and routes pointers and dialog keys to the interface. Made on first use through
// scene.system<UiSystem>() (a canvas asks for it); it also paints the icon pictures (IconPainter).
// Drawing order: world canvases, then screen canvases, each set by sortOrder, then tree order; inside
// a canvas, later siblings draw on top. Pointers go to the topmost raycast target under them.
class UiSystem : public SceneSystem {
public:
    // Hooks into `scene`'s presentation stage, after the draw queue's clearing and the camera director.
    explicit UiSystem(Scene& scene);
    ~UiSystem() override;  // unhooks
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void update();  // lays out every running canvas and adds its batches to the draw queue

    Signal<Button&> buttonClicked;  // every button's click, before the button's own listeners

    // A pointer (finger or mouse button) went down at `pixel` (origin bottom left, y up). True if an
    // interface element took it; otherwise a joystick whose rect holds the point may take it.
    bool pointerDown(int pointerId, glm::vec2 pixel);
    void pointerMove(int pointerId, glm::vec2 pixel);  // drags: the joystick, a scroll view
    void pointerUp(int pointerId, glm::vec2 pixel);    // a button clicks if released on it
    void cancelPointers();                             // lets go of every pointer without clicking
    bool submit();  // Enter: clicks the topmost open dialog's default button; true if one clicked
    bool cancel();  // Esc: clicks the topmost open dialog's cancel button; true if one clicked
    SceneObject* elementAt(glm::vec2 pixel);  // the topmost raycast target's object under `pixel`, or null
    std::vector<Canvas*> canvasesInDrawOrder() const;  // running canvases, back to front
    Font& font();                                      // the interface's font
    float dragThreshold() const;                       // pixels a press moves before it becomes a drag
    bool hasPointer() const { return pointerSeen_; }   // a pointer has gone down at least once
    glm::vec2 pointerPixel() const { return pointerPixel_; }  // where a pointer last went down, moved or rose

private:
    friend class Canvas;
    struct Hit {
        ObjectRef object;
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        glm::mat3 fromCanvas{1.0f};
        CanvasRect rect;
        glm::vec4 clip{0.0f};
        bool joystick = false;
    };
    // Held by handle, not as pointers into the hit list: the list is often a temporary that is gone
    // before the answer is read.
    struct Found {
        ObjectRef element;       // the topmost element's object, or none
        Ref<Joystick> joystick;  // where no element is: the joystick under the point, or none
        glm::vec2 local{0.0f};   // the point in the joystick's own units
    };
    struct Pointer {
        Ref<Button> button;
        Ref<ScrollView> scroll;
        Ref<Joystick> joystick;
        Ref<PointerEvents> events;
        glm::vec2 down{0.0f};
        glm::vec2 last{0.0f};
        bool dragging = false;
    };

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // Running canvases into `out`, back to front; with `withContent`, only those with something to
    // draw or touch (many objects carry a world canvas whose bar is switched off).
    void drawOrder(std::vector<Canvas*>& out, bool withContent) const;
    // Calls visit(object, placement, clip, hasGraphics) for the canvas's object and every running element
    // below it; hasGraphics tells whether the object holds any graphic at all.
    template <class Visit>
    void walk(Canvas& canvas, Visit&& visit);
    template <class Visit>
    void walkObject(SceneObject& object, const RectLayout::Placement& parent, const glm::vec4& clip, Canvas& canvas,
                    bool root, Visit& visit);
    std::vector<Hit> collectHits();
    Found find(const std::vector<Hit>& hits, glm::vec2 pixel) const;
    Button* buttonFor(SceneObject* object) const;
    PointerEvents* pointerEventsFor(SceneObject* object) const;
    bool pressDialogButton(bool cancelButton);
    void cancelPointer(int pointerId);

    Scene& scene_;
    std::vector<Canvas*> canvases_;
    std::map<int, Pointer> pointers_;
    UiPainter painter_{glm::mat4(1.0f)};  // kept between canvases and frames for its memory
    std::vector<Canvas*> order_;          // the frame's canvases, kept for its memory
    glm::vec2 pointerPixel_{0.0f};
    bool pointerSeen_ = false;
};

}  // namespace engine
