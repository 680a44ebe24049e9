#pragma once

namespace engine {
class Transform;
}

namespace game {

// What the lasso asks of something it can catch.
class ICatchable {
public:
    virtual ~ICatchable() = default;
    // Begins being caught by the player at `targetPlayer`; the catch lasts the thing's own catch time.
    virtual void StartCatching(engine::Transform& targetPlayer) = 0;
    // Abandons a catch in progress and goes back to roaming.
    virtual void StopCatching() = 0;

protected:
    ICatchable() = default;
    ICatchable(const ICatchable&) = default;
    ICatchable& operator=(const ICatchable&) = default;
};

}  // namespace game
