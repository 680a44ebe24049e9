#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "game/ranch/MoneyManager.h"

namespace engine {
class StateMachine;
}

namespace game {

// The auction itself, on the ring's object beside its place. Each golden animal dropped in opens one:
// the auctioneer and the bidders bid for four seconds, the ring's pile gets its money, and a bidder
// picked at random wins. The winner's box volume is switched on, so that as a customer of the ring it
// takes the newest golden animal and walks off with it; a fresh bidder takes its seat five seconds later.
class AuctionController : public engine::Component {
public:
    static constexpr float kStartDelay = 0.2f;       // before the auctioneer opens
    static constexpr float kJoinSpread = 0.2f;       // each bidder joins up to this much after the last
    static constexpr float kBidDelay = 0.4f;         // after the last one joined, every bidder raises
    static constexpr float kAuctionLength = 4.0f;    // after the last one joined, the hammer falls
    static constexpr float kReplaceDelay = 5.0f;     // after the win, a fresh bidder sits down
    static constexpr float kWinnerLifetime = 10.0f;  // after the win, the winner is gone
    static constexpr float kReplacementYaw = -86.0f;  // the fresh bidder's facing, degrees
    static constexpr float kWinnerWalkView = 3.0f;   // after the last hammer, the most the view waits for
                                                     // the winners to step out of the ring

    std::vector<engine::ObjectRef> bidMans;   // the bidders at the ring; each has a machine, an agent, a box
    engine::ObjectRef AuctionMan;             // the auctioneer, whose machine has "isAucionStart"
    engine::ObjectRef MoneyDropPoint;         // where the auction's money sets off for the pile
    engine::Ref<MoneyManager> moneyManager;   // the ring's fixed-amount pile
    engine::ObjectRef goldenAnimal;           // the oldest animal in the ring when the last auction began
    std::vector<engine::ObjectRef> auctionAnimalList;  // the ring's animals as the last auction began
    glm::vec3 auctionWonManStartPos{0.0f};    // where the last winner sat; its replacement sits there
    engine::TemplateRef auctionManPrefab;     // the first bidder template
    engine::TemplateRef auctionManPrefab2;    // the second bidder template
    engine::ObjectRef goExitPoint;            // an exit; the winner's walk takes the object tagged "exit"

    void describe(engine::FieldVisitor& v) override;

    // Records the ring's oldest animal and its list as the next auction begins.
    void SetTheAnimal(engine::ObjectRef animal, const std::vector<engine::ObjectRef>& auc);
    // Opens an auction: starts the bidding routine on this component.
    void AuctionStarted();
    // The bidding: the auctioneer, then each bidder in turn, then the raised paddles and the stop.
    engine::Routine AuctionStartedCorotine();
    // After a short wait every bidder raises its paddle ("2").
    engine::Routine RandomBidding();
    // The hammer falls: the pile's money, the bidding ends, a random winner, its replacement later.
    void StopAuction();
    // A fresh bidder from one of the two templates, sitting where the last winner sat.
    void InstantiateAuctionMan();
    // The ring's pile is paid once; the pile makes its own preset amount.
    void MoneyGeneretor();
    // The sale's view on the ring goes back to the player at once (he walked out of the ring).
    void ReleaseSaleView();

private:
    static engine::StateMachine* MachineOf(const engine::ObjectRef& figure);  // on the figure or a child
    // Once every winner has walked out of the ring with his animal (or the wait is up), if no other
    // auction is open.
    engine::Routine ReleaseSaleViewAfterWalk();
    bool WinnersOutOfRing();  // every winner still about stands outside the ring's volume

    int openAuctions_ = 0;                   // auctions begun whose hammer has not fallen yet
    engine::RoutineHandle saleViewRelease_;  // the pending release after the last hammer
    std::vector<engine::ObjectRef> walkingOff_;  // winners the view waits for
};

}  // namespace game
