#include "app/AutoplaySheriff.h"

#include <algorithm>

#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/sheriff/EnterTheCave.h"
#include "game/sheriff/SherifStarChecker.h"

namespace app {

namespace {
constexpr int kLookEvery = 30;        // frames between looks for the mission's places
constexpr float kBehindTheFace = 1.5f;  // the cave floor starts this far behind the way in
constexpr int kOpeningFrames = 8 * 60;  // the door opens in under 5 s; waited for at most 8 s of frames
constexpr float kPutDown = 1.0f;        // the way in puts the player this near the cave's entry point
}  // namespace

void AutoplaySheriff::lookAround() {
    if (--lookAge_ > 0 && sheriffPen_ && lock_ && wayIn_ && ring_) return;
    lookAge_ = kLookEvery;
    if (!sheriffPen_)
        for (game::DropAnimalPlaceTrigger* pen : scene_.findComponents<game::DropAnimalPlaceTrigger>(true))
            if (pen->isSherifPlace) sheriffPen_ = pen;
    if (!lock_) lock_ = scene_.findComponent<game::SherifStarChecker>(true);
    if (!wayIn_) wayIn_ = scene_.findComponent<game::EnterTheCave>(true);
    if (!ring_) ring_ = scene_.findComponent<game::AuctionDropAnimalPlace>(true);
}

bool AutoplaySheriff::beyondTheFace(const glm::vec3& at) const {
    const game::EnterTheCave* wayIn = wayIn_.get();
    const engine::SceneObject* inside = wayIn ? wayIn->caveEntry.get() : nullptr;
    if (!wayIn || !inside) return false;
    // The cave floor lies beyond the way in, on the side of the entry point a player is put down at;
    // each level turns its cave its own way.
    const glm::vec3 door = wayIn->transform().position();
    glm::vec2 into(inside->transform().position().x - door.x, inside->transform().position().z - door.z);
    if (glm::length(into) < 1e-3f) return false;
    into = glm::normalize(into);
    return glm::dot(glm::vec2(at.x - door.x, at.z - door.z), into) > kBehindTheFace;
}

engine::SceneObject* AutoplaySheriff::caveAnimal() const {
    const game::EnterTheCave* wayIn = wayIn_.get();
    if (!wayIn) return nullptr;
    for (auto it = wayIn->animalsInCave.rbegin(); it != wayIn->animalsInCave.rend(); ++it)
        if (engine::SceneObject* o = it->get(); o && o->compareTag("animal")) return o;
    return nullptr;
}

void AutoplaySheriff::observe() {
    lookAround();
    if (const game::DropAnimalPlaceTrigger* pen = sheriffPen_.get())
        for (const engine::ObjectRef& outlaw : pen->fenchAnimalList) handedIn_.insert(keyOf(outlaw));
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    const bool star = stack && stack->hasSherifStar;
    if (star && !hadStar_) ++stars_;
    // Only the door's lock takes the star: from then on the door is opening, which is worth waiting for.
    if (!star && hadStar_) openingFrames_ = kOpeningFrames;
    else openingFrames_ = std::max(0, openingFrames_ - 1);
    hadStar_ = star;
    if (const game::EnterTheCave* wayIn = wayIn_.get())
        for (const engine::ObjectRef& animal : wayIn->animalsInCave) caveAnimals_.insert(keyOf(animal));
    if (const game::AuctionDropAnimalPlace* ring = ring_.get())
        for (const engine::ObjectRef& animal : ring->AuctionAnimalList)
            if (caveAnimals_.count(keyOf(animal))) sold_.insert(keyOf(animal));
    const engine::SceneObject* player = scene_.findWithTag("Player");
    const glm::vec3 at = player ? player->transform().position() : glm::vec3(0.0f);
    // Beyond the rock face is not enough: a level's yard may reach past its line beside the cave (the
    // first level's expansion does, with money lying there). He is in once the way in has put him down
    // at the entry point, and stays in while he is beyond the face.
    const game::EnterTheCave* wayIn = wayIn_.get();
    const engine::SceneObject* entry = wayIn ? wayIn->caveEntry.get() : nullptr;
    const bool putDown = entry && glm::distance(at, entry->transform().position()) < kPutDown;
    const bool inside = player && beyondTheFace(at) && (wasInCave_ || putDown);
    if (inside && !wasInCave_) ++visits_;
    wasInCave_ = inside;
}

engine::SceneObject* AutoplaySheriff::goal(const glm::vec3& at, bool carrying) {
    lookAround();
    game::SherifStarChecker* lock = lock_.get();
    game::EnterTheCave* wayIn = wayIn_.get();
    if (!lock || !wayIn) return nullptr;
    // Inside, the cave's golden animal is the only thing there is to do; until it shows, stay put
    // where he came in (clear of the guards).
    if (wasInCave_ && beyondTheFace(at)) {
        if (engine::SceneObject* animal = caveAnimal()) return animal;
        return wayIn->caveEntry.get();
    }
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    const bool star = stack && stack->hasSherifStar;
    const engine::BoxVolume* gate = wayIn->object().getComponent<engine::BoxVolume>();
    // Open: walk in. A star in the socket: wait at the lock while the socket turns and the door sinks.
    if (gate && gate->enabled()) {
        openingFrames_ = 0;
        return &wayIn->object();
    }
    if (openingFrames_ > 0) return &lock->object();
    // The cave's golden animal sells only at the ring: with the ring shut it would ride on the back for
    // good, a stack slot less with every visit. Only the first visit cannot wait, as the lasso stays
    // idle from the first outlaw handed in until the cave is entered.
    const game::AuctionDropAnimalPlace* ring = ring_.get();
    const bool ringOpen = ring && ring->isActiveAndEnabled();
    const bool lassoIdle = game::SavedProgress::has(game::SaveKeys::magarayakosuyor);
    if (star && !carrying && (ringOpen || lassoIdle)) return &lock->object();
    return nullptr;
}

}  // namespace app
