#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/SaveKeys.h"

namespace game {

// The level expansion, played once as a short scene: the wall on the left slides away in smoke under
// a camera move, then the rocks on the right, and the buy zones of the opened ground come on. It keeps
// its own key, so at every later start the level is simply open: moved, unlocked, no smoke, no camera.
class ExpandGame : public engine::Component {
public:
    static ExpandGame* instance;  // the live expansion; set when created, cleared when destroyed

    engine::ObjectRef expandWall;                  // closes the left side
    engine::ObjectRef expandRocks;                 // close the right side
    std::vector<engine::ObjectRef> vfxSmoke;       // smoke of the left side
    std::vector<engine::ObjectRef> vfxSmokeRight;  // smoke of the right side
    std::vector<engine::ObjectRef> buyableArea;    // buy zones and objects of the opened ground
    engine::ObjectRef kilitUi;                     // the lock sign over the closed side
    std::string saveExpand{SaveKeys::saveexpand.name};  // the level's settings-store key for its expansion

    void describe(engine::FieldVisitor& v) override;

    bool Expanded() const;  // the level's expansion has been bought (its key is in the saved progress)

    engine::Routine ExpandLeftArea();   // the whole expansion, once; started on this component
    void ExpandLeftAreaS();             // starts ExpandLeftArea here
    engine::Routine ExpandLeftRight();  // the right half, started by ExpandLeftArea
    void OpenBuyableAreas();            // every object of buyableArea on, in list order
    void OpenVFX();                     // left smoke on
    void CloseVFX();                    // left smoke off
    void OpenVFXRight();                // right smoke on
    void CloseVFXRight();               // right smoke off

    static constexpr glm::vec3 kWallShift{-46.3f, 0.0f, 0.0f};  // the wall's move, in its parent's space
    static constexpr glm::vec3 kRocksShift{0.0f, 0.0f, -90.0f};  // the rocks' move, in their parent's space

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    // Local position of `mover` from `from` to `to` over 2 s, straight, landing in the frame 2 s is reached.
    engine::Routine Slide(engine::ObjectRef mover, glm::vec3 from, glm::vec3 to);
};

}  // namespace game
