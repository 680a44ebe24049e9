#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "game/core/IDebugPanel.h"

namespace game {

class DebugMenu;
class DebugSceneManagement;

// The debug panel: opened by its small button, it lists every level of the build as a button that
// loads it; it closes from its close button and after every load. Players never see it: its opening
// button shows only in runs with the debug tools on (`available`).
class DebugController : public engine::Component, public IDebugPanel {
public:
    engine::Ref<DebugSceneManagement> debugScene;  // the opening button
    engine::Ref<DebugMenu> debugMenu;              // the panel
    std::vector<engine::ObjectRef> items;          // the scene buttons made for this opening
    bool available = false;                        // the debug tools are on for this run
    engine::Ref<engine::Button> completeLevelButton;  // completes the level being played, for testing by hand

    void describe(engine::FieldVisitor& v) override;

    void OpenDebug();                     // shows the panel, hides the opening button
    void CloseDebug() override;           // shows the opening button (when available), hides the panel
    void AddList(engine::SceneObject& item);  // keeps a made scene button
    void ClearList();                     // destroys the kept scene buttons (the list keeps its entries)
    void SetAvailable(bool on);           // switches the debug tools on or off for the run
    void CompleteLevel();                 // closes the panel and completes the level being played

protected:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;
};

}  // namespace game
