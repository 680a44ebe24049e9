/*
 * Turns a click on the object's button into one call on the live interface layer. While the
 * component is enabled it listens to the button and to the level-start event. A click goes through
 * Perform, which finds the layer, greys the button if asked to and hands the action to Run; the
 * next level start makes the button interactable again.
 */
#include "game/ui/UIManagerButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/core/Events.h"
#include "game/ui/UIManager.h"

namespace game {

void UIManagerButton::describe(engine::FieldVisitor& v) {
    v.field("action", action);
    v.field("lockUntilLevelStart", lockUntilLevelStart);
}

void UIManagerButton::onEnable() {
    if (engine::Button* button = object().getComponent<engine::Button>()) button->onClick.add(this, &UIManagerButton::Perform);
    Events::LevelStartedEvent.add(this, &UIManagerButton::Unlock);
}

void UIManagerButton::onDisable() {
    if (engine::Button* button = object().getComponent<engine::Button>()) {
        button->onClick.remove(this, &UIManagerButton::Perform);
    }
    Events::LevelStartedEvent.remove(this, &UIManagerButton::Unlock);
}

// Does not look at lockUntilLevelStart, so a level start also re-enables a button that something
// else had greyed.
void UIManagerButton::Unlock() {
    if (engine::Button* button = object().getComponent<engine::Button>()) button->interactable = true;
}

void UIManagerButton::Perform() {
    UIManager* ui = UIManager::Instance;
    // Leaving before the lock below keeps the button usable when a click finds no interface layer
    // to act on.
    if (!ui) return;
    // Finishing a level twice before its panel covers the button would bank the money twice.
    if (lockUntilLevelStart) {
        if (engine::Button* button = object().getComponent<engine::Button>()) button->interactable = false;
    }
    Run(*ui, action);
}

void UIManagerButton::Run(UIManager& ui, UIManagerAction action) {
    switch (action) {
        case UIManagerAction::LevelCompleted: ui.LevelCompleted(); break;
        case UIManagerAction::LevelFailed: ui.LevelFailed(); break;
        case UIManagerAction::NextLevel: ui.NextLevel(); break;
        case UIManagerAction::RestartLevel: ui.RestartLevel(); break;
        case UIManagerAction::LeaderBoardCount: ui.LeaderBoardCount(); break;
        case UIManagerAction::DisableOrEnableSound: ui.DisableOrEnableSound(); break;
        case UIManagerAction::DisableOrEnableVibration: ui.DisableOrEnableVibration(); break;
        case UIManagerAction::CloseLeaderBoard: ui.CloseLeaderBoard(); break;
    }
}

}  // namespace game
