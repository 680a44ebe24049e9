/*
 * Swaps a small opening button for a menu panel and back, and keeps references to the buttons
 * listed in the panel. `available` decides whether the opening button returns when the panel
 * closes. Closing also destroys what the panel's content holds, as the next opening makes its list
 * anew.
 */
#include "game/debug/DebugController.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugSceneManagement.h"
#include "game/ui/UIManager.h"

namespace game {

void DebugController::describe(engine::FieldVisitor& v) {
    v.field("debugScene", debugScene);
    v.field("debugMenu", debugMenu);
    v.field("items", items);
    v.field("available", available);
    v.field("completeLevelButton", completeLevelButton);
}

void DebugController::onEnable() {
    if (engine::Button* b = completeLevelButton.get()) b->onClick.add(this, &DebugController::CompleteLevel);
}

void DebugController::onDisable() {
    if (engine::Button* b = completeLevelButton.get()) b->onClick.remove(this, &DebugController::CompleteLevel);
}

void DebugController::CompleteLevel() {
    // The panel goes first, so LevelCompleted runs with it already hidden.
    CloseDebug();
    if (UIManager* ui = UIManager::Instance) ui->LevelCompleted();
}

void DebugController::onStart() { items.clear(); }

void DebugController::OpenDebug() {
    if (DebugMenu* menu = debugMenu.get()) menu->object().setActive(true);
    if (DebugSceneManagement* opener = debugScene.get()) opener->object().setActive(false);
}

void DebugController::CloseDebug() {
    // Done before the menu is checked, so the opening button is set even when there is no menu.
    if (DebugSceneManagement* opener = debugScene.get()) opener->object().setActive(available);
    DebugMenu* menu = debugMenu.get();
    if (!menu) return;
    menu->object().setActive(false);
    engine::Transform& panel = menu->transform();
    // The counts are checked first to keep child() in range for a panel built with fewer children.
    if (panel.childCount() < 2 || panel.child(1).childCount() < 1) return;
    engine::Transform& content = panel.child(1).child(0);
    for (std::size_t i = 0; i < content.childCount(); ++i) scene().destroy(content.child(i).object());
}

void DebugController::AddList(engine::SceneObject& item) { items.emplace_back(&item); }

void DebugController::ClearList() {
    for (const engine::ObjectRef& item : items) {
        if (engine::SceneObject* o = item.get()) scene().destroy(*o);
    }
}

void DebugController::SetAvailable(bool on) {
    available = on;
    DebugMenu* menu = debugMenu.get();
    // An open panel keeps the opening button hidden; CloseDebug shows it later, going by the
    // `available` stored above.
    const bool open = menu && menu->object().activeSelf();
    if (DebugSceneManagement* opener = debugScene.get()) opener->object().setActive(on && !open);
}

}  // namespace game
