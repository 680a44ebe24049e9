#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class AuctionDropAnimalPlace;
class DropAnimalPlaceTrigger;
class EnterTheCave;
class SherifStarChecker;
}  // namespace game

namespace app {

// The autoplay bot's sheriff mission: with the sheriff's star it walks to the cave door's lock, waits
// while the door sinks, walks into the way in, and inside the cave goes after the golden animal that
// appears there (the lasso does the rest, and the catch brings the cowboy back to base). Outlaws are
// handed in as any load is, at the pen of their kind. Counts the outlaws handed in, the stars earned,
// the visits to the cave and the cave's golden animals put up at the auction ring.
class AutoplaySheriff {
public:
    explicit AutoplaySheriff(engine::Scene& scene) : scene_(scene) {}

    // Counts what the last frame brought; call once a frame.
    void observe();
    // Where the mission sends a player standing at `at` now, or null when it has nothing to do (no
    // star, or a load to deliver first while outside the cave).
    engine::SceneObject* goal(const glm::vec3& at, bool carrying);

    int outlawsHandedIn() const { return static_cast<int>(handedIn_.size()); }  // outlaws that reached the sheriff's pen
    int starsEarned() const { return stars_; }                                 // stars the sheriff gave
    int caveVisits() const { return visits_; }                                 // times the cowboy went into the cave
    int caveAnimalsSold() const { return static_cast<int>(sold_.size()); }     // cave animals put up at the ring

private:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    static Key keyOf(const engine::ObjectRef& r) { return {r.index(), r.generation()}; }
    void lookAround();                          // finds the pen, the door, the way in and the ring
    bool beyondTheFace(const glm::vec3& at) const;  // on the cave's side of the way in
    engine::SceneObject* caveAnimal() const;    // the newest golden animal of the cave still free

    engine::Scene& scene_;
    engine::Ref<game::DropAnimalPlaceTrigger> sheriffPen_;
    engine::Ref<game::SherifStarChecker> lock_;
    engine::Ref<game::EnterTheCave> wayIn_;
    engine::Ref<game::AuctionDropAnimalPlace> ring_;
    int lookAge_ = 0;
    std::set<Key> handedIn_;
    std::set<Key> caveAnimals_;  // every golden animal the cave made
    std::set<Key> sold_;
    bool hadStar_ = false;
    bool wasInCave_ = false;     // on the cave floor, put there by the way in, as of the last look
    int openingFrames_ = 0;      // frames left to wait at the lock for the door the star opens
    int stars_ = 0;
    int visits_ = 0;
};

}  // namespace app
