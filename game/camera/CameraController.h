#pragma once

#include <glm/glm.hpp>

#include "engine/camera/CameraRig.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// The camera director. Its own object is the point the following rig tracks, eased toward the player
// every frame; scripted moves hand the view to a framing rig for a while by raising that rig's priority
// to 10 and give it back by lowering it to 5. Callers start the moves on their own components.
class CameraController : public engine::Component {
public:
    static CameraController* instance;  // the live director; set when created, cleared when destroyed

    engine::ObjectRef player;                     // what the director follows: cowboy on foot or rider
    float smoothing = 0.3f;                       // smoothing time of the follow, seconds
    float velo = 0.0f;                            // kept for the scene; not read
    engine::Ref<engine::CameraRig> firstCam;      // the following rig; never touched here
    engine::Ref<engine::CameraRig> secondCam;     // close-up on the player after an upgrade
    engine::Ref<engine::CameraRig> zoomOutCam;    // never touched here
    engine::Ref<engine::CameraRig> expandLeft;    // frames the left expansion
    engine::Ref<engine::CameraRig> expandRight;   // frames the right expansion
    engine::ObjectRef gameCamNoise;               // the following rig's shake setting; never touched here
    glm::vec3 velocity{0.0f};                     // the follow's velocity, carried frame to frame
    engine::Ref<engine::CameraRig> customerShowCamera;  // frames the customers' arrival
    engine::Ref<engine::CameraRig> thirdBuyPlace;       // frames the third buy zone
    engine::Ref<engine::CameraRig> auctionArea;         // frames the auction place
    engine::Ref<engine::CameraRig> sherifAreeeaa;       // frames the sheriff place
    engine::Ref<engine::CameraRig> caveDoor;            // frames the cave door while a star opens it
    engine::Ref<engine::CameraRig> auctionSale;         // frames the ring, its benches and the winner's walk

    void describe(engine::FieldVisitor& v) override;

    engine::Routine CameraZoomInForSec();     // secondCam for 1 s
    engine::Routine CameraZoomExtendLeft();   // expandLeft for 3.6 s
    engine::Routine CameraZoomExtendRight();  // expandRight for 4 s
    engine::Routine CamerGoCustomer();        // after 2 s, customerShowCamera for 4 s
    engine::Routine ThirdBuyPlace();          // after 0.5 s, thirdBuyPlace for 2 s
    engine::Routine AuctionPlaceZoom();       // after 0.5 s, auctionArea for 1.5 s
    engine::Routine SheriffPlaceZoom();       // after 0.5 s, sherifAreeeaa for 1.5 s
    engine::Routine CaveDoorZoom();           // caveDoor for the star's flight and the door going down
    void HoldAuctionSale(bool hold);          // auctionSale holds the view, or gives it back

    // One step of the critically damped follow from `current` toward `target` (velocity carried).
    static glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt);

protected:
    void onCreate() override;
    void onTick(float dt) override;
    void onDestroy() override;

private:
    // Waits `before`, holds `rig` at priority 10 for `hold`, then gives the view back (priority 5).
    engine::Routine Hold(engine::Ref<engine::CameraRig> rig, float before, float hold);
};

}  // namespace game
