#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"

namespace game {

// One money pile on the ground, next to the place that was paid. Each payment flies its money objects
// onto the pile one per 0.1 s, stacked in a grid of 3 rows by 5 columns per layer; when the cowboy
// stands on the pile, the objects vanish and one interface coin per object (or 25 for a fixed-amount
// pile) flies to the HUD money text, each adding 1 to the money.
class MoneyManager : public engine::Component {
public:
    int moneyAmount = 0;                  // objects per payment: scene data (fixed pile) or the last sale's
    engine::TemplateRef _moneyPrefab;     // the money object laid on the ground
    engine::TemplateRef _moneyUIPrefab;   // the interface coin that flies to the HUD
    engine::ObjectRef dropPoint;          // grid cursor: where the next money object lands
    bool isCase = false;                  // true: fixed-amount pile; false: one coin per object of a sale
    glm::vec3 dropPointPosition{0.0f};    // the cursor's world position as last reset
    glm::vec3 dropPointPositionStart{0.0f};  // the cursor's world position when the pile was created
    std::vector<engine::ObjectRef> moneys;   // money objects lying in the pile now
    engine::Ref<engine::Camera> cam;      // main camera that projects the pile onto the screen
    bool isMoneyTaken = false;            // a collection is running
    int line = 0;                         // grid row of the cursor, 0..2
    int column = 0;                       // grid column of the cursor, 0..4

    static constexpr float kRowStep = 0.4f;      // between rows, along the cursor parent's z
    static constexpr float kColumnStep = 0.25f;  // between columns, along x
    static constexpr float kLayerStep = 0.1f;    // between layers, along y

    void describe(engine::FieldVisitor& v) override;

    // One payment: the money objects fly from `spawnPoint` onto the pile, one per 0.1 s. A per-sale pile
    // makes `moneyAmountPerAnimal` objects (and keeps it in moneyAmount); a fixed-amount pile makes
    // moneyAmount and ignores the argument.
    engine::Routine MoneyEarned(engine::ObjectRef spawnPoint, int moneyAmountPerAnimal);
    // Moves the cursor on by one slot: down the rows, then the next column, then a layer up.
    void DropPointHandle();
    // Flies one money object along the arc about `centerPoint` from `startRelCenter` to `endRelCenter`
    // over 0.3 s, turning it toward 85..94 degrees about the vertical.
    engine::Routine MoneyPrefabCreated(engine::ObjectRef item, glm::vec3 centerPoint, glm::vec3 startRelCenter,
                                       glm::vec3 endRelCenter);
    engine::Routine Touched();      // collects a fixed-amount pile: always 25 coins
    engine::Routine TouchedCase();  // collects a per-sale pile: one coin per money object

protected:
    void onCreate() override;
    void onTriggerStay(engine::Volume& other) override;

private:
    void ResetDropPoint();                     // cursor back to its first slot, so the next pile starts anew
    glm::vec2 ScreenPixel(const glm::vec3& world);  // a world point on the screen, through `cam`
    engine::SceneObject* MakeCoin(const glm::vec2& pixel);  // one interface coin beside the HUD money text
};

}  // namespace game
