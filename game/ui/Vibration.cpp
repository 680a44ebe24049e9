/*
 * Passes a buzz on to the engine's vibration system, reached through the interface layer's scene;
 * zero or negative lengths are dropped.
 */
#include "game/ui/Vibration.h"

#include "engine/platform/Vibration.h"
#include "engine/scene/Scene.h"
#include "game/ui/UIManager.h"

namespace game {

void Vibration::Vibrate(long milliseconds) {
    UIManager* ui = UIManager::Instance;
    if (!ui || !ui->isVibrationEnabled || milliseconds <= 0) return;
    ui->scene().system<engine::Vibration>().vibrate(static_cast<int>(milliseconds));
}

}  // namespace game
