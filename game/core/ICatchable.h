#pragma once

#include "game/core/LevelOfAnimal.h"

namespace engine {
class SceneObject;
class Transform;
}

namespace game {

// What the lasso asks of something it can catch. The player's side knows its catches only through
// this, so the lasso and the animals it ropes are not tied to each other both ways.
class ICatchable {
public:
    virtual ~ICatchable() = default;
    // Begins being caught by the player at `targetPlayer`; the catch lasts the thing's own catch time.
    virtual void StartCatching(engine::Transform& targetPlayer) = 0;
    // Abandons a catch in progress and goes back to roaming.
    virtual void StopCatching() = 0;
    // Lets go of a catch in progress because it got out of reach: it roams again, but keeps the time
    // already spent, so the next catch goes on from there.
    virtual void PauseCatching() = 0;
    // Whether its catch timer is running.
    virtual bool IsBeingCaught() const = 0;
    // Whether the lasso has picked it for a catch.
    virtual bool IsPicked() const = 0;
    // Marks it as picked by the lasso.
    virtual void Pick() = 0;
    // The player level needed to catch it.
    virtual LevelOfAnimal CatchLevel() const = 0;
    // The badge the lasso shows while the player's level is too low, or null.
    virtual engine::SceneObject* LockBadge() const = 0;
    // The rope coil shown once the thrown rope reaches it, or null.
    virtual engine::SceneObject* RopeCoil() const = 0;
    // The height it takes on the player's stack once lifted, metres.
    virtual float StackHeight() const = 0;
    // Whether it is still on its way onto the stack (its lift has not landed yet).
    virtual bool IsLanding() const = 0;

protected:
    ICatchable() = default;
    ICatchable(const ICatchable&) = default;
    ICatchable& operator=(const ICatchable&) = default;
};

}  // namespace game
