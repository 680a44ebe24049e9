/*
 * Answers the bot's questions about the horse from the scene's present state, and derives the ride
 * counts by comparing one look with the last. The horse and the dismount zone are looked up lazily
 * through lookAround, which the queries call first, while riding itself is read from the current
 * stack controller. Nothing here steers.
 */
#include "app/AutoplayRider.h"

#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/MakeItPlayerAgain.h"
#include "game/player/PlayerStackController.h"

namespace app {

void AutoplayRider::lookAround() {
    // Twice a second until found: the level loads after the launch scene, and a new level brings new ones.
    if (horse_ && zone_) return;
    // The age starts at 0, so the first call searches at once; after a search 29 calls return here
    // and the 30th searches again.
    if (--lookAge_ > 0) return;
    lookAge_ = 30;
    if (!horse_) horse_ = scene_.findComponent<game::HorseBuyScript>(true);
    if (!zone_) zone_ = scene_.findComponent<game::MakeItPlayerAgain>(true);
}

bool AutoplayRider::riding() const {
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    return stack && stack->isHorsePlayer;
}

void AutoplayRider::observe() {
    lookAround();
    const bool now = riding();
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    const bool carrying = stack && !stack->itemsOnPlayer.empty();
    // Each comparison adds 0 or 1. wasRiding_ starts false, so a first look that finds him in the
    // saddle counts as a mount.
    mounts_ += now && !wasRiding_;
    dismounts_ += !now && wasRiding_;
    // Set only at the moment of getting off, so animals caught later on foot do not start an
    // unloading. It then holds until the stack is empty or he rides again. wasRiding_ has to be
    // updated last, as the lines above need the old value.
    if (!now && wasRiding_) unloading_ = carrying;
    if (!carrying || now) unloading_ = false;
    wasRiding_ = now;
}

engine::SceneObject* AutoplayRider::horseToMount() {
    lookAround();
    game::HorseBuyScript* horse = horse_.get();
    if (!horse || !horse->isActiveAndEnabled() || horse->isAgentMoving) return nullptr;
    // Not bought yet its box is solid; on its way home the box is off.
    const auto* box = horse->object().getComponent<engine::BoxVolume>();
    if (!box || !box->isActiveAndEnabled() || !box->isTrigger) return nullptr;
    return &horse->object();
}

bool AutoplayRider::gettingOff(const engine::SceneObject& player) {
    lookAround();
    const game::MakeItPlayerAgain* zone = zone_.get();
    if (!riding() || !zone || !zone->isActiveAndEnabled()) return false;
    const auto* box = zone->object().getComponent<engine::BoxVolume>();
    const auto* body = player.getComponent<engine::Volume>();
    if (!box || !body || !box->isActiveAndEnabled()) return false;
    const engine::Bounds a = box->worldBounds();
    const engine::Bounds b = body->worldBounds();
    // Overlap of the two boxes on the ground, height left out and touching edges included: a zone
    // from x = 2 to 5 and a body from 4.6 to 5.4 meet on that axis.
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.z <= b.max.z && b.min.z <= a.max.z;
}

engine::SceneObject* AutoplayRider::dismountZone(const glm::vec3& from) {
    lookAround();
    game::MakeItPlayerAgain* zone = zone_.get();
    if (!zone || !zone->isActiveAndEnabled()) return nullptr;
    engine::Transform* wayInPoint = zone->transform().find("Approach");
    if (!wayInPoint) return &zone->object();
    engine::SceneObject* approach = &wayInPoint->object();
    const glm::vec3 at = zone->transform().position();
    const float wayIn = glm::distance(approach->transform().position(), at);
    // Both distances are taken from the zone. With the way in 4 m out, a rider 6 m away is sent to
    // it and one at 4.8 m goes straight for the zone. The extra metre makes the switch before he
    // stands exactly on the point.
    return glm::distance(from, at) > wayIn + 1.0f ? approach : &zone->object();
}

}  // namespace app
