#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace game {

// What an interface button asks of the interface layer.
enum class UIManagerAction {
    LevelCompleted, LevelFailed, NextLevel, RestartLevel, LeaderBoardCount, DisableOrEnableSound,
    DisableOrEnableVibration, CloseLeaderBoard
};

}  // namespace game

namespace engine {

// Scene files name the action.
template <>
struct EnumNames<game::UIManagerAction> {
    static constexpr std::string_view names[] = {"LevelCompleted",         "LevelFailed",     "NextLevel",
                                                 "RestartLevel",           "LeaderBoardCount", "DisableOrEnableSound",
                                                 "DisableOrEnableVibration", "CloseLeaderBoard"};
};

}  // namespace engine

namespace game {

class UIManager;

// Scene data that ties a button on its object to one operation of the live interface layer, so the
// panels' buttons are laid out in scene files rather than wired in code.
class UIManagerButton : public engine::Component {
public:
    UIManagerAction action = UIManagerAction::NextLevel;  // what a click does
    bool lockUntilLevelStart = false;  // after a click the button stays greyed until the next level starts

    void describe(engine::FieldVisitor& v) override;

    void Perform();  // runs the action on UIManager::Instance; nothing without one
    static void Run(UIManager& ui, UIManagerAction action);  // runs `action` on `ui`
    void Unlock();   // interactable again (the next level has started)

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
