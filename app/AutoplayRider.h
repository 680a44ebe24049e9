#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class HorseBuyScript;
class MakeItPlayerAgain;
}  // namespace game

namespace app {

// The autoplay bot's riding: where the horse stands ready to be mounted, where to ride in to get off,
// and how often the cowboy got on and off. The bot decides when; this knows the horse.
class AutoplayRider {
public:
    explicit AutoplayRider(engine::Scene& scene) : scene_(scene) {}

    // Counts a mount or a dismount since the last look; call once a frame.
    void observe();
    // The parked horse while it stands bought and at home (its trigger on), else null.
    engine::SceneObject* horseToMount();
    // Where to ride to get off from `from`: the zone's way in (its child "Approach", on the path from
    // the door between the pens, so the load is not penned from the saddle on the way) until he is
    // nearer the zone than that, then the zone; null without a zone.
    engine::SceneObject* dismountZone(const glm::vec3& from);
    bool riding() const;                       // the riding cowboy is the one playing
    // The rider `player` touches the dismount zone: getting off has begun, and he must hold his course
    // into it until the cowboy on foot takes over, or the cowboy stands wherever the horse ran on to.
    bool gettingOff(const engine::SceneObject& player);
    // Off the horse with a load that is not all penned yet: the bot pens it before it catches more, or
    // the first animals handed over would ride at the bottom of the stack for good.
    bool unloading() const { return unloading_; }
    int mounts() const { return mounts_; }     // times the cowboy got on the horse
    int dismounts() const { return dismounts_; }  // times he got off it again

private:
    void lookAround();  // finds the horse and the zone once they are in the level

    engine::Scene& scene_;
    engine::Ref<game::HorseBuyScript> horse_;
    engine::Ref<game::MakeItPlayerAgain> zone_;
    int lookAge_ = 0;
    bool wasRiding_ = false;
    bool unloading_ = false;
    int mounts_ = 0;
    int dismounts_ = 0;
};

}  // namespace app
