#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/shop/UpgradeButton.h"

namespace game {

// The upgrade panel: sells three levels each of walking speed, carrying capacity and the mount
// animation ("jump"). The levels live only in the settings store; the panel writes them and raises the
// events that make movement and the stack read them again. Also holds the sheriff's wanted poster.
class UpgradeSystem : public engine::Component {
public:
    static UpgradeSystem* instance;  // the live panel; set when created, cleared when destroyed

    engine::ObjectRef upgradeUIarea;                  // the upgrade panel
    std::vector<std::string> jumpingUpgradeSprites;  // previews of the mount animations, 0 to 2
    engine::Ref<engine::Label> speedUpgradeTxt;       // speed level label
    engine::Ref<engine::Label> capacityUpgradeTxt;    // capacity level label
    engine::Ref<engine::Label> jumpingUpgradeTxt;     // jump level label
    engine::Ref<engine::Button> speedUpgradeBTN;      // buys speed
    engine::Ref<engine::Button> capacityUpgradeBTN;   // buys capacity
    engine::Ref<engine::Button> jumpingUpgradeBTN;    // buys the jump level
    std::string maxUI;                                // button face of a maxed upgrade
    engine::Ref<engine::Image> jumpingImage;          // the current mount-animation preview
    engine::TemplateRef vfxUpgrade;                   // effect spawned on the player after a purchase
    engine::ObjectRef parmakUi;                       // the tutorial finger at the capacity button
    std::string freeSprite;                           // capacity button face while the next level is free
    std::string origSprite;                           // capacity button face while it has a price
    engine::ObjectRef serifUiPrefabWanted;            // the sheriff's wanted poster

    void describe(engine::FieldVisitor& v) override;

    void SpeedUpUpgrade();                // buys one speed level, if affordable and not maxed
    void CapacityUpgrade();               // buys one capacity level, if affordable and not maxed
    void JumpingUpgrade();                // buys one jump level, if affordable and not maxed
    void ChangTextOfMoney();              // refreshes the price labels and which buttons can be pressed
    void CheckCapasityAndSpeedUpgrade();  // shows the upgrades already at their top in their maxed look
    void AfterUprade();                   // the common close of a purchase: hide, zoom, effect

    static int MoneyForBuySpeed(int sliderNumber);      // speed price by speed index; 0 outside the table
    static int MoneyForBuyCapasity(int sliderNumber);   // capacity price by capacity − 2; 0 outside
    static int MoneyForBuyAnimasyon(int sliderNumber);  // jump price by jump level; 0 outside
    // The level an upgrade's label names for the saved progress: 0 to 3, the mount 1 to 3 (it starts on 1).
    static int LevelShown(UpgradeAction upgrade);

    engine::Routine SerifAcKapa();  // the wanted poster pops up for a second

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void ShowJumpPreview(int index);  // jumpingImage shows that preview; nothing if there is none
};

}  // namespace game
