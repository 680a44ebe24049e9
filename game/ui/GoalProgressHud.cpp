#include "game/ui/GoalProgressHud.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/ui/UIManager.h"

namespace game {

GoalProgressHud* GoalProgressHud::Instance = nullptr;

void GoalProgressHud::describe(engine::FieldVisitor& v) {
    v.field("panel", panel);
    v.field("bar", bar);
    v.field("count", count);
    v.field("next", next);
    v.field("moveOn", moveOn);
}

void GoalProgressHud::onCreate() {
    Instance = this;
    if (engine::SceneObject* button = moveOn.get())
        if (auto* b = button->getComponent<engine::Button>()) b->onClick.add(this, &GoalProgressHud::MoveOn);
}

void GoalProgressHud::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GoalProgressHud::Show(int bought, int total, int nextPrice, bool wonAtLoad) {
    if (engine::SceneObject* p = panel.get(); p && !p->activeSelf()) p->setActive(true);
    if (engine::SceneObject* b = moveOn.get(); b && b->activeSelf() != wonAtLoad) b->setActive(wonAtLoad);
    if (bought == shownBought_ && total == shownTotal_ && nextPrice == shownPrice_) return;
    shownBought_ = bought;
    shownTotal_ = total;
    shownPrice_ = nextPrice;
    if (engine::Slider* s = bar.get()) {
        s->maxValue = static_cast<float>(total > 0 ? total : 1);
        s->setValueWithoutNotify(static_cast<float>(bought));
        s->applyFill();
    }
    if (engine::Label* c = count.get()) c->text = std::to_string(bought) + "/" + std::to_string(total);
    if (engine::Label* n = next.get()) n->text = nextPrice >= 0 ? "Next " + std::to_string(nextPrice) : "Done";
}

void GoalProgressHud::Hide() {
    if (engine::SceneObject* p = panel.get()) p->setActive(false);
    shownBought_ = shownTotal_ = -1;
    shownPrice_ = -2;
}

void GoalProgressHud::MoveOn() {
    UIManager* ui = UIManager::Instance;
    if (!ui) return;
    if (engine::SceneObject* b = moveOn.get()) b->setActive(false);
    // The level was counted won and its money banked when it was completed, in an earlier run, but
    // "Level" is saved only once the next level stands; a player who left on the completed card comes
    // back here and moves on from here, with the balance this run read from the store as its bank.
    ui->currentLevel += 1;
    ui->score = ui->inGameScore;
    ui->NextLevel();
}

}  // namespace game
