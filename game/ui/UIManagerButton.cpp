#include "game/ui/UIManagerButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/ui/UIManager.h"

namespace game {

void UIManagerButton::describe(engine::FieldVisitor& v) { v.field("action", action); }

void UIManagerButton::onEnable() {
    if (engine::Button* button = object().getComponent<engine::Button>()) button->onClick.add(this, &UIManagerButton::Perform);
}

void UIManagerButton::onDisable() {
    if (engine::Button* button = object().getComponent<engine::Button>()) {
        button->onClick.remove(this, &UIManagerButton::Perform);
    }
}

void UIManagerButton::Perform() {
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    switch (action) {
        case UIManagerAction::LevelCompleted: ui->LevelCompleted(); break;
        case UIManagerAction::LevelFailed: ui->LevelFailed(); break;
        case UIManagerAction::NextLevel: ui->NextLevel(); break;
        case UIManagerAction::RestartLevel: ui->RestartLevel(); break;
        case UIManagerAction::LeaderBoardCount: ui->LeaderBoardCount(); break;
        case UIManagerAction::DisableOrEnableSound: ui->DisableOrEnableSound(); break;
        case UIManagerAction::DisableOrEnableVibration: ui->DisableOrEnableVibration(); break;
    }
}

}  // namespace game
