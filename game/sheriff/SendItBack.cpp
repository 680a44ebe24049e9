/*
 * Runs the trip out as two routines, one started by the enter event and one by the exit event. The
 * first stops the player's movement and moves him once the screen is dark; the second waits the
 * same 0.25 s, then gives movement back and switches the volume off. Both end at once for an
 * object without the player tag.
 */
#include "game/sheriff/SendItBack.h"

#include "engine/physics/BoxVolume.h"
#include "engine/scene/SceneObject.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kInTheDark = 0.25f;  // the fade is black by then, both ways

void setMovement(engine::SceneObject* player, bool on) {
    if (!player) return;
    if (auto* movement = player->getComponentInParent<PlayerMovement>()) movement->setEnabled(on);
}
}  // namespace

void SendItBack::describe(engine::FieldVisitor& v) { v.field("magaraGiris", magaraGiris); }

void SendItBack::onTriggerEnter(engine::Volume& other) { startRoutine(SendOut(other.object().ref())); }

void SendItBack::onTriggerExit(engine::Volume& other) { startRoutine(LetGo(other.object().ref())); }

engine::Routine SendItBack::SendOut(engine::ObjectRef player) {
    engine::SceneObject* who = player.get();
    if (!who || !who->compareTag(TagManager::PLAYER_TAG)) co_return;
    setMovement(who, false);
    if (UIManager* ui = UIManager::Instance) startRoutine(ui->ColorFadeIn());
    co_await engine::seconds(kInTheDark);
    // Fetched again because the object may have gone during the wait.
    who = player.get();
    if (const engine::SceneObject* entrance = magaraGiris.get(); who && entrance)
        who->transform().setPosition(entrance->transform().position());
}

engine::Routine SendItBack::LetGo(engine::ObjectRef player) {
    engine::SceneObject* who = player.get();
    if (!who || !who->compareTag(TagManager::PLAYER_TAG)) co_return;
    co_await engine::seconds(kInTheDark);
    // A player lost during the wait arrives here as null, which setMovement ignores, so the volume
    // is still switched off.
    setMovement(player.get(), true);
    if (auto* volume = object().getComponent<engine::BoxVolume>()) volume->setEnabled(false);
}

}  // namespace game
