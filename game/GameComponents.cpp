/*
 * Ties game classes to the text keys that loaded data uses to name them, filling two separate
 * registries: one for components placed on scene objects, one for callbacks attached to the states
 * of state machines. Each call pairs a class, as the template argument, with its key as a string.
 * Both functions only write into the registry they are handed and keep nothing themselves, so they
 * share no state and neither needs the other to have run. A new class needs its header among the
 * includes and one line in the function that matches its kind.
 */
#include "game/GameComponents.h"

#include "engine/anim/StateCallbackRegistry.h"
#include "engine/assets/ComponentRegistry.h"
#include "game/animals/AnimalController.h"
#include "game/animals/AnimalIdleState.h"
#include "game/animals/AnimalPatrolingState.h"
#include "game/animals/AnimalRunningState.h"
#include "game/animals/AnimalSpawner.h"
#include "game/auction/AuctionController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/auction/AuctionGuide.h"
#include "game/auction/AuctionManWon.h"
#include "game/auction/CurtainOpener.h"
#include "game/camera/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelSound.h"
#include "game/core/PoolSystem.h"
#include "game/player/AnimalCatcher.h"
#include "game/player/HorseBuyScript.h"
#include "game/player/HorseController.h"
#include "game/player/MakeItPlayerAgain.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/player/PlayerWithHorseController.h"
#include "game/player/RopeMovement.h"
#include "game/player/StackTopLabel.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CashierScript.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/CustomerCreater.h"
#include "game/ranch/CustomerGoingCashbox.h"
#include "game/ranch/CustomerGoingToShopState.h"
#include "game/ranch/CustomerOnTheLineState.h"
#include "game/ranch/CustomerQueueUpdateState.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/ranch/GoToExitState.h"
#include "game/ranch/MoneyAnimation.h"
#include "game/ranch/MoneyManager.h"
#include "game/ranch/MoneyTransformer.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/ExpandGame.h"
#include "game/shop/LevelGoal.h"
#include "game/shop/HireMeBuy.h"
#include "game/shop/HireMeController.h"
#include "game/shop/HireMeWalkingToCashBox.h"
#include "game/shop/PriceAboveZone.h"
#include "game/shop/UpgradeArea.h"
#include "game/shop/UpgradeButton.h"
#include "game/shop/UpgradeLevelPips.h"
#include "game/shop/UpgradeSystem.h"
#include "game/sheriff/EnemyAnimalController.h"
#include "game/sheriff/EnterTheCave.h"
#include "game/sheriff/SendItBack.h"
#include "game/sheriff/SherifStarChecker.h"
#include "game/sheriff/SheriffController.h"
#include "game/debug/DebugController.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugSceneManagement.h"
#include "game/decor/BillboardText.h"
#include "game/decor/BushMovement.h"
#include "game/decor/CursorFollower.h"
#include "game/decor/LookatCamera.h"
#include "game/decor/ParticleCountSlider.h"
#include "game/decor/RotateAroundY.h"
#include "game/decor/RotateAroundZ.h"
#include "game/ui/CloseLineRendererTrigger.h"
#include "game/ui/CoinUIMovementController.h"
#include "game/ui/GuideArrow.h"
#include "game/ui/LevelEndScoreMultiplierController.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"
#include "game/ui/NamesAndScores.h"
#include "game/ui/LeaderBoardManager.h"
#include "game/ui/PrizeSpritesManager.h"
#include "game/ui/SaveWarning.h"
#include "game/ui/UICameraController.h"
#include "game/ui/ViewCaption.h"
#include "game/ui/ViewCaptionBanner.h"
#include "game/ui/GoalProgressHud.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIManagerButton.h"
#include "game/ui/VfxManager.h"

namespace game {

// The compiler checks the class in each line but not the string beside it. Renaming a C++ class
// therefore leaves its key alone, and data that names the old key goes on matching; changing the
// string cuts off the scenes and templates that still carry it. Where both have to change, the
// data must change in the same step.
void registerGameComponents(engine::ComponentRegistry& registry) {
    // Subsystem by subsystem, in the order of their folders.
    registry.add<GameManager>("GameManager");
    registry.add<LevelSound>("LevelSound");
    registry.add<PoolSystem>("PoolSystem");
    // Grouped with the managers here although its header lies in the ui folder; a line's place in
    // the list follows its use more than its path.
    registry.add<VfxManager>("VfxManager");
    registry.add<PlayerMovement>("PlayerMovement");
    registry.add<PlayerStackController>("PlayerStackController");
    registry.add<AnimalCatcher>("AnimalCatcher");
    registry.add<RopeMovement>("RopeMovement");
    registry.add<HorseBuyScript>("HorseBuyScript");
    registry.add<PlayerWithHorseController>("PlayerWithHorseController");
    registry.add<HorseController>("HorseController");
    registry.add<MakeItPlayerAgain>("MakeItPlayerAgain");
    registry.add<StackTopLabel>("StackTopLabel");
    registry.add<AnimalController>("AnimalController");
    registry.add<AnimalSpawner>("AnimalSpawner");
    // The ranch group starts here. Its customer states are left out on purpose of kind, not of
    // folder: they are state callbacks and go into the other registry below.
    registry.add<DropAnimalPlaceTrigger>("DropAnimalPlaceTrigger");
    registry.add<CustomerCreater>("CustomerCreater");
    registry.add<CustomerController>("CustomerController");
    registry.add<CashBoxController>("CashBoxController");
    registry.add<CashierScript>("CashierScript");
    registry.add<MoneyManager>("MoneyManager");
    registry.add<MoneyAnimation>("MoneyAnimation");
    registry.add<MoneyTransformer>("MoneyTransformer");
    // AuctionManWon has its header beside these auction classes but is a state callback, so it is
    // registered in the second function and a scene cannot place it as a component.
    registry.add<AuctionDropAnimalPlace>("AuctionDropAnimalPlace");
    registry.add<AuctionController>("AuctionController");
    registry.add<AuctionGuide>("AuctionGuide");
    registry.add<CurtainOpener>("CurtainOpener");
    registry.add<BuyAnywhereTrigger>("BuyAnywhereTrigger");
    // The key repeats the class's spelling letter for letter. Tidying the spelling in the string
    // alone would leave data that uses this form without a match.
    registry.add<BuyAuctionAreae>("BuyAuctionAreae");
    registry.add<BuyExpandArea>("BuyExpandArea");
    registry.add<PriceAboveZone>("PriceAboveZone");
    registry.add<ExpandGame>("ExpandGame");
    registry.add<LevelGoal>("LevelGoal");
    registry.add<HireMeBuy>("HireMeBuy");
    // Works as a component, while HireMeWalkingToCashBox from the same folder is a state callback;
    // the two halves of the hired helper are thus found through different registries.
    registry.add<HireMeController>("HireMeController");
    registry.add<UpgradeSystem>("UpgradeSystem");
    registry.add<UpgradeArea>("UpgradeArea");
    registry.add<UpgradeButton>("UpgradeButton");
    registry.add<UpgradeLevelPips>("UpgradeLevelPips");
    registry.add<SheriffController>("SheriffController");
    // Spelled with one "f", unlike SheriffController just above. Data must use each key exactly as
    // it stands here.
    registry.add<SherifStarChecker>("SherifStarChecker");
    registry.add<EnterTheCave>("EnterTheCave");
    registry.add<EnemyAnimalController>("EnemyAnimalController");
    registry.add<SendItBack>("SendItBack");
    registry.add<TutorialController>("TutorialController");
    registry.add<LinePositions>("LinePositions");
    registry.add<GuideArrow>("GuideArrow");
    registry.add<CloseLineRendererTrigger>("CloseLineRendererTrigger");
    registry.add<CoinUIMovementController>("CoinUIMovementController");
    registry.add<UICameraController>("UICameraController");
    registry.add<CameraController>("CameraController");
    registry.add<UIManager>("UIManager");
    registry.add<UIManagerButton>("UIManagerButton");
    registry.add<LevelEndScoreMultiplierController>("LevelEndScoreMultiplierController");
    registry.add<PrizeSpritesManager>("PrizeSpritesManager");
    registry.add<LeaderBoardManager>("LeaderBoardManager");
    registry.add<NamesAndScores>("NamesAndScores");
    // The debug components are registered unconditionally, like all the others, so a scene that
    // names one finds its type whatever the build settings are.
    registry.add<DebugController>("DebugController");
    registry.add<DebugSceneManagement>("DebugSceneManagement");
    registry.add<DebugMenu>("DebugMenu");
    registry.add<BillboardText>("BillboardText");
    registry.add<LookatCamera>("LookatCamera");
    registry.add<BushMovement>("BushMovement");
    registry.add<CursorFollower>("CursorFollower");
    registry.add<RotateAroundY>("RotateAroundY");
    registry.add<RotateAroundZ>("RotateAroundZ");
    registry.add<ParticleCountSlider>("ParticleCountSlider");
    registry.add<SaveWarning>("SaveWarning");
    registry.add<ViewCaption>("ViewCaption");
    registry.add<ViewCaptionBanner>("ViewCaptionBanner");
    registry.add<GoalProgressHud>("GoalProgressHud");
}

// Works like the component list but for classes that a state graph names. A class put into the
// wrong function would be missing from the registry where its name is looked up.
void registerGameStateCallbacks(engine::StateCallbackRegistry& registry) {
    registry.add<AnimalIdleState>("AnimalIdleState");
    registry.add<AnimalPatrolingState>("AnimalPatrolingState");
    registry.add<AnimalRunningState>("AnimalRunningState");
    registry.add<CustomerGoingToShopState>("CustomerGoingToShopState");
    // The key need not end in "State": this one, AuctionManWon and HireMeWalkingToCashBox do not,
    // so the name alone does not tell a callback from a component.
    registry.add<CustomerGoingCashbox>("CustomerGoingCashbox");
    registry.add<CustomerOnTheLineState>("CustomerOnTheLineState");
    registry.add<CustomerQueueUpdateState>("CustomerQueueUpdateState");
    registry.add<GoToExitState>("GoToExitState");
    // The last two come from the auction and shop folders; they share this list with the animals
    // and customers because the registry is divided by kind, not by subsystem.
    registry.add<AuctionManWon>("AuctionManWon");
    registry.add<HireMeWalkingToCashBox>("HireMeWalkingToCashBox");
}

}  // namespace game
