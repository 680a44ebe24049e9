#include "game/ui/CoinUIMovementController.h"

#include <glm/glm.hpp>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/ui/UIManager.h"

namespace game {

void CoinUIMovementController::onStart() { startRoutine(FlyToCounter()); }

engine::Routine CoinUIMovementController::FlyToCounter() {
    startRoutine(Helper::ScaleChanger(&object(), glm::vec3(0.0f), glm::vec3(1.0f), 0.2f));
    co_await engine::seconds(0.2f);

    const UIManager* ui = UIManager::Instance;
    glm::vec2 counter;
    if (ui && ui->CoinLandingPixel(ui->scoreHudCenter.get(), counter)) {
        if (engine::RectLayout* rect = object().getComponent<engine::RectLayout>()) {
            startRoutine(Helper::MovetoPoint(rect, counter, 0.5f));
        }
    }
    // Due 0.05 s after the splash below: the splash is raised while the coin is still there, and a
    // coin with nowhere to fly still goes.
    scene().destroy(object(), 0.55f);
    co_await engine::seconds(0.5f);

    ui = UIManager::Instance;
    glm::vec2 score;
    const engine::SceneObject* text = ui && ui->hudScore ? &ui->hudScore->object() : nullptr;
    if (!ui || !ui->CoinLandingPixel(text, score)) co_return;
    Events::SpawnVFXForUIEvent.raise("yellowSplash", glm::vec3(score, 0.0f), 100.0f);
}

}  // namespace game
