#include "game/shop/HireMeBuy.h"

#include "engine/scene/SceneObject.h"
#include "game/core/TagManager.h"

namespace game {

void HireMeBuy::describe(engine::FieldVisitor& v) {
    v.field("myAnimator", myAnimator);
    v.field("hiremectrl", hiremectrl);
    v.field("tabela", tabela);
}

void HireMeBuy::HireMeAfterSave() { Hire(); }

void HireMeBuy::onCreate() {
    // Nobody pays the hand's rhythm while he waits: his controller starts only when he is hired.
    if (HireMeController* controller = hiremectrl.get()) controller->setEnabled(false);
}

void HireMeBuy::onTriggerEnter(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    // Hands are tagged like the cowboy so that the cashier takes their visits; a hand's own volume
    // (or another hand's passing by) must not hire him, only the player's touch does.
    if (other.object().getComponentInParent<HireMeController>()) return;
    Hire();
}

void HireMeBuy::Hire() {
    // A restored zone asks twice at load; a second "isWalking" would stay set on the graph for good.
    if (hired_) return;
    hired_ = true;
    if (engine::StateMachine* animator = myAnimator.get()) animator->setTrigger(TagManager::WALKING_BOOL_ANIM);
    if (HireMeController* controller = hiremectrl.get()) controller->setEnabled(true);
    if (engine::SceneObject* sign = tabela.get()) sign->setActive(false);
    object().setActive(false);
}

}  // namespace game
