#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "game/player/StackSway.h"

namespace game {

// The one record of what the cowboy carries and may carry: the stacked animals in order, the capacity,
// the player level, and the two stack markers (on foot, on the horse) where the next animal lands.
// Others read the list, but only the verbs below change it or move a marker: whoever puts an animal on
// or takes one off follows the stack protocol through them.
class PlayerStackController : public engine::Component {
public:
    static PlayerStackController* Instance;  // the live stack; set when created, cleared when destroyed

    std::vector<engine::ObjectRef> itemsOnPlayer;  // carried animals, bottom (first stacked) first; read-only
    int maxItemsOnPlayer = 5;                      // capacity; saved under "capacity"
    float playerYIncrementValue = 1.0f;            // height of a slot for what brings no height of its own, metres
    engine::ObjectRef stackPos;                    // marker of the cowboy on foot
    engine::ObjectRef stackPosOnHorse;             // marker of the riding cowboy
    glm::vec3 defaultStackPosHorse{0.0f};          // local position of stackPosOnHorse when created
    glm::vec3 defaultStackPosNormal{0.0f};         // local position of stackPos when created
    bool isHorsePlayer = false;                    // the riding cowboy is the active one
    int myLevel = 2;                               // player level; saved under "gameLevel"
    engine::TemplateRef vfxStacking;               // effect at the marker when an animal lands
    engine::TemplateRef vfxCatching;               // effect where a sheep or turkey is caught
    bool hasSherifStar = false;                    // the sheriff's star is being carried
    engine::ObjectRef basePosition;                // where a caught golden animal brings the player

    void describe(engine::FieldVisitor& v) override;

    void HorseStackDefaultPosition();   // puts the horse marker back at its recorded place
    void NormalStackDefaultPosition();  // puts the foot marker back at its recorded place
    void UpdateCapasity();              // takes the saved capacity anew
    void UpdateMyLevel();               // takes the saved player level anew

    // Puts `item` on top of the stack; false, and nothing changes, when it is carried already.
    bool Push(engine::ObjectRef item);
    // Takes `item` off the stack wherever it sits, the rest keeping their order; false when not carried.
    bool Pop(engine::ObjectRef item);
    bool Carries(engine::ObjectRef item) const;  // `item` is on the stack

    engine::ObjectRef activeMarker() const;  // stackPosOnHorse while riding, else stackPos
    void raiseMarker(bool onHorse);          // one slot up on that marker (an animal was put on it)
    void lowerMarker(bool onHorse);          // one slot down on that marker (an animal was taken off it)
    // Up on that marker by `item`'s height (its own, else one slot): it was put on the stack.
    void raiseMarkerFor(bool onHorse, const engine::SceneObject& item);
    // Down on that marker by `item`'s height, and what stood above it comes down into its place: it was
    // taken off the stack.
    void lowerMarkerFor(bool onHorse, const engine::SceneObject& item);
    float heightOf(const engine::SceneObject& item) const;  // what `item` takes on the stack, metres
    bool isFull() const;                     // as many carried as the capacity allows, or more

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void moveMarker(bool onHorse, float dy);  // the marker dy metres up in world y

    StackSway sway_{*this};  // the stack trailing his turns, between frames
};

}  // namespace game
