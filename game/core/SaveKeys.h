#pragma once

#include <string_view>

#include "game/core/FlagKey.h"
#include "game/core/SaveKey.h"

namespace game {

// Every key of the saved progress, with its type and its value while absent. This is the only place
// that spells a key; everything else reads and writes through SavedProgress with these.
// A key is always written and read with the type it has here.
class SaveKeys {
public:
    SaveKeys() = delete;

    // Progress and economy.
    static constexpr FloatKey Score{"Score", 0.0f, WhenAbsent::ReadAsDefault};         // the money balance
    static constexpr IntKey Level{"Level", 0, WhenAbsent::DefaultWritten};             // finished levels
    static constexpr IntKey LoopCount{"LoopCount", 0, WhenAbsent::DefaultWritten};     // passes through the level list
    // the player level; the carried stack writes its scene `myLevel` (usually 2) when absent
    static constexpr IntKey gameLevel{"gameLevel", 2, WhenAbsent::SceneValueWritten};
    // how many animals the cowboy carries; the carried stack writes its scene `maxItemsOnPlayer` when absent
    static constexpr IntKey capacity{"capacity", 0, WhenAbsent::SceneValueWritten};
    static constexpr FloatKey upgrade{"upgrade", 1.0f, WhenAbsent::DefaultWritten};    // walking-speed multiplier
    // third upgrade level "1".."3", also the name of the rider's mount trigger
    static constexpr StringKey jump{"jump", "1", WhenAbsent::DefaultWritten};
    static constexpr FlagKey speedfull{"speedfull"};        // speed upgrade at its top
    static constexpr FlagKey capacityfull{"capacityfull"};  // capacity upgrade at its top
    static constexpr FlagKey jumpingFull{"jumpingFull"};    // third upgrade at its top
    static constexpr FlagKey saveexpand{"saveexpand"};      // the first level has been expanded
    // The flag of a paid-off buy zone, under its scene-set `saveName` (which must outlive the key).
    static FlagKey buyZone(std::string_view saveName);
    // The flag of a level's bought expansion, under its scene-set `saveExpand` (saveexpand's name unless
    // the level names its own; it must outlive the key).
    static FlagKey expansion(std::string_view saveExpand);
    // Set by NEXT to the count of finished levels it moves on at, until the coming level stands: that
    // level is entered anew, and its zones and expansion start unbought (UIManager::ClearIfEnteredAnew).
    static constexpr IntKey levelEnteredAnew{"levelEnteredAnew", -1, WhenAbsent::ReadAsDefault};

    // Interface and collection.
    static constexpr IntKey Sound{"Sound", 1, WhenAbsent::DefaultWritten};                   // 1 on, 0 off
    static constexpr IntKey Vibration{"Vibration", 1, WhenAbsent::DefaultWritten};           // 1 on, 0 off
    static constexpr IntKey currentLevelRank{"currentLevelRank", 600, WhenAbsent::DefaultWritten};  // leaderboard place
    static constexpr IntKey PrizeSpriteOrder{"PrizeSpriteOrder", 0, WhenAbsent::DefaultWritten};  // prize being filled
    // how far the current prize picture is filled
    static constexpr FloatKey PrizeSpritePercentage{"PrizeSpritePercentage", 0.0f, WhenAbsent::DefaultWritten};

    // First-time guidance.
    static constexpr FlagKey tut_koyun{"tut_koyun"};              // sheep step done
    static constexpr FlagKey tut_turkey{"tut_turkey"};            // turkey step done
    static constexpr FlagKey cashbox_tut{"cashbox_tut"};          // a queue has formed at the cash box
    static constexpr FlagKey cashbox_tut1{"cashbox_tut1"};        // the cashier was visited
    static constexpr FlagKey cashbox_tut2{"cashbox_tut2"};        // a money pile was collected
    static constexpr FlagKey upgradealan{"upgradealan"};          // the upgrade area was visited
    static constexpr FlagKey parmaktut{"parmaktut"};              // a capacity upgrade was bought; finger gone
    static constexpr FlagKey GoldenAnimalTutorial{"GoldenAnimalTutorial"};  // auction ring entered with animals
    static constexpr FlagKey cavegirdiAnimalYakaldi{"cavegirdiAnimalYakaldi"};  // cave's golden animal brought back
    static constexpr FlagKey daltonbirakildi{"daltonbirakildi"};  // first outlaw dropped at the sheriff's pen
    static constexpr FlagKey auctionAlan{"auctionAlan"};          // same moment; outlaw guide lines stop
    // the player must run to the cave; the lasso is idle while it is present; let go at every level load
    static constexpr FlagKey magarayakosuyor{"magarayakosuyor"};
};

}  // namespace game
