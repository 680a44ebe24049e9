/*
 * Turns a tap on the opening button into a list of level buttons, while a drag moves the button
 * instead. Pressed stores where the button and the pointer began, Dragged shifts the button by the
 * pointer's travel since then, and Clicked compares start and end to tell the two apart. After a
 * tap the made buttons are handed to the DebugController, which then opens the panel.
 */
#include "game/debug/DebugSceneManagement.h"

#include <functional>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectLayout.h"
#include "game/debug/DebugController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kDragLimit = 15.0f;  // canvas units a press may move the button and still open the panel

// False when no canvas is found for the object or the canvas cannot convert the pixel; callers
// must not count on `out` then.
bool toCanvas(const engine::SceneObject& o, glm::vec2 pixel, glm::vec2& out) {
    const engine::Canvas* canvas = o.getComponentInParent<engine::Canvas>();
    return canvas && canvas->pixelToCanvas(pixel, out);
}
}  // namespace

void DebugSceneManagement::describe(engine::FieldVisitor& v) {
    v.field("buttonPrefab", buttonPrefab);
    v.field("contentObject", contentObject);
    v.field("debugController", debugController);
    v.field("startPos", startPos);
    v.field("endPos", endPos);
    v.field("buttonSpacing", buttonSpacing);
}

void DebugSceneManagement::onEnable() {
    // OpenDebug switches this object off and CloseDebug on again, so what is added here has to be
    // removed in onDisable, or handlers would pile up with every opening.
    if (engine::Button* b = object().getComponent<engine::Button>()) b->onClick.add(this, &DebugSceneManagement::Clicked);
    if (engine::PointerEvents* p = object().getComponent<engine::PointerEvents>()) {
        p->onPress.add(this, &DebugSceneManagement::Pressed);
        p->onDrag.add(this, &DebugSceneManagement::Dragged);
    }
}

void DebugSceneManagement::onDisable() {
    if (engine::Button* b = object().getComponent<engine::Button>()) {
        b->onClick.remove(this, &DebugSceneManagement::Clicked);
    }
    if (engine::PointerEvents* p = object().getComponent<engine::PointerEvents>()) {
        p->onPress.remove(this, &DebugSceneManagement::Pressed);
        p->onDrag.remove(this, &DebugSceneManagement::Dragged);
    }
}

void DebugSceneManagement::onStart() {
    // A controller set beforehand is kept; the parents are searched only when there is none.
    if (!debugController) debugController = object().getComponentInParent<DebugController>();
}

glm::vec2 DebugSceneManagement::Position() const {
    const engine::RectLayout* rect = object().getComponent<engine::RectLayout>();
    return rect ? rect->anchoredPosition : glm::vec2(0.0f);
}

void DebugSceneManagement::Pressed(glm::vec2 pixel) {
    // Both are set, so a press without a drag measures a distance of zero and counts as a tap.
    startPos = endPos = Position();
    if (!toCanvas(object(), pixel, pressCanvas_)) pressCanvas_ = glm::vec2(0.0f);
}

void DebugSceneManagement::Dragged(glm::vec2 pixel) {
    glm::vec2 at(0.0f);
    engine::RectLayout* rect = object().getComponent<engine::RectLayout>();
    // Placed from the stored start by the whole travel, not step by step, so rounding does not add
    // up: start (100, 50), press at (10, 10) and pointer now at (30, 5) give (120, 45).
    if (rect && toCanvas(object(), pixel, at)) rect->anchoredPosition = startPos + (at - pressCanvas_);
    endPos = Position();
}

void DebugSceneManagement::Clicked() {
    endPos = Position();
    // The straight line from start to end counts, not the path: a move of (9, 12) is exactly 15
    // and opens nothing, while a long drag that returns to its start still passes as a tap.
    if (glm::distance(startPos, endPos) >= kDragLimit) return;
    const engine::SceneManager* scenes = engine::SceneManager::of(scene());
    engine::SceneObject* content = contentObject.get();
    DebugController* controller = debugController.get();
    if (scenes && content) {
        const int count = static_cast<int>(scenes->sceneCount());
        float y = 0.0f;
        for (int i = 1; i <= count; ++i) {
            engine::SceneObject* item =
                scene().instantiate(buttonPrefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &content->transform());
            if (!item) continue;
            // Labels count from 1 and build indices from 0, so "Level 3" loads index 2. The
            // handler captures the index by value, as this local is gone by the time of the click.
            const int index = i - 1;
            if (engine::Button* b = item->getComponentInChildren<engine::Button>(true)) {
                b->onClick.add(this, std::function<void()>([this, index] { ItemLoadScene(index); }));
            }
            if (engine::Label* text = item->getComponentInChildren<engine::Label>(true)) text->text = "Level " + std::to_string(i);
            // The content has no layout of its own: the buttons stand in a column from its top.
            if (engine::RectLayout* rect = item->getComponent<engine::RectLayout>()) {
                rect->anchorMin = rect->anchorMax = glm::vec2(0.5f, 1.0f);
                rect->pivot = glm::vec2(0.5f, 1.0f);
                // `y` sums the heights used so far and is negated to go down: buttons 80 high with
                // a spacing of 16 stand at 0, -96 and -192.
                rect->anchoredPosition = glm::vec2(0.0f, -y);
                y += rect->sizeDelta.y + buttonSpacing;
            }
            if (controller) controller->AddList(*item);
        }
        // The content grows to the summed height, the last spacing included: 288 for those three
        // buttons.
        if (engine::RectLayout* rect = content->getComponent<engine::RectLayout>()) rect->sizeDelta.y = y;
    }
    if (controller) controller->OpenDebug();
}

void DebugSceneManagement::ItemLoadScene(int a) {
    if (engine::SceneManager* scenes = engine::SceneManager::of(scene())) scenes->loadScene(a);
    if (UIManager* ui = UIManager::Instance) ui->currentLevel = a;
}

}  // namespace game
