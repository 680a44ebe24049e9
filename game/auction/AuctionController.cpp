/*
 * Runs a sale as a chain of timed steps. AuctionStarted launches a coroutine that claims the
 * camera, wakes the auctioneer and bidders, starts the bidding and schedules StopAuction, which
 * starts the payout, draws a winner and books a replacement. Sales may overlap and share bidMans,
 * walkingOff_ and openAuctions_, so the camera is handed back only once no sale is open and the
 * wait for the winner's walk has ended.
 */
#include "game/auction/AuctionController.h"

#include <algorithm>
#include <string_view>

#include "engine/anim/StateMachine.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/camera/CameraController.h"
#include "game/core/SoundCues.h"

namespace game {

namespace {

constexpr std::string_view kAuctionStartBool = "isAucionStart";
constexpr std::string_view kBidTrigger = "2";
constexpr std::string_view kWonTrigger = "auction";

}  // namespace

void AuctionController::describe(engine::FieldVisitor& v) {
    v.field("bidMans", bidMans);
    v.field("AuctionMan", AuctionMan);
    v.field("MoneyDropPoint", MoneyDropPoint);
    v.field("moneyManager", moneyManager);
    v.field("auctionWonManStartPos", auctionWonManStartPos);
    v.field("auctionManPrefab", auctionManPrefab);
    v.field("auctionManPrefab2", auctionManPrefab2);
    v.field("goExitPoint", goExitPoint);
}

engine::StateMachine* AuctionController::MachineOf(const engine::ObjectRef& figure) {
    const engine::SceneObject* o = figure.get();
    return o ? o->getComponentInChildren<engine::StateMachine>(true) : nullptr;
}

void AuctionController::SetTheAnimal(engine::ObjectRef animal, const std::vector<engine::ObjectRef>& auc) {
    goldenAnimal = animal;
    auctionAnimalList = auc;
}

void AuctionController::AuctionStarted() { startRoutine(AuctionStartedCorotine()); }

engine::Routine AuctionController::AuctionStartedCorotine() {
    // The benches sit between the following camera and the ring, below the bottom of its view: the
    // sale is watched from a rig of its own until the winner has walked off.
    ++openAuctions_;
    // Ends a wait left over from an earlier sale; this sale's StopAuction starts a new one.
    stopRoutine(saleViewRelease_);
    if (CameraController* director = CameraController::instance) director->HoldAuctionSale(true);
    co_await engine::seconds(kStartDelay);
    if (engine::StateMachine* auctioneer = MachineOf(AuctionMan)) auctioneer->setBool(kAuctionStartBool, true);
    // Walked by index: an overlapping auction may hand a winner out of the list while this one waits.
    for (std::size_t i = 0; i < bidMans.size(); ++i) {
        co_await engine::seconds(scene().random().range(0.0f, kJoinSpread));
        if (i >= bidMans.size()) break;
        if (engine::StateMachine* bidder = MachineOf(bidMans[i])) bidder->setBool(kAuctionStartBool, true);
    }
    startRoutine(RandomBidding());
    // The length counts from here, after every bidder's random join delay, so a larger crowd makes
    // the whole sale longer.
    callLater(&AuctionController::StopAuction, kAuctionLength);
}

engine::Routine AuctionController::RandomBidding() {
    co_await engine::seconds(kBidDelay);
    // Nothing is awaited inside this loop, so the list cannot change under it; a wait added here
    // would need the walk by index used above.
    for (const engine::ObjectRef& bidder : bidMans)
        if (engine::StateMachine* machine = MachineOf(bidder)) machine->setTrigger(kBidTrigger);
}

void AuctionController::StopAuction() {
    // Held at zero because a negative count would fail the `== 0` test that gives the camera back.
    openAuctions_ = std::max(openAuctions_ - 1, 0);
    stopRoutine(saleViewRelease_);
    // Started ahead of the early return below, so the view is released even when no bidder is left
    // to win.
    saleViewRelease_ = startRoutine(ReleaseSaleViewAfterWalk());
    MoneyGeneretor();
    for (const engine::ObjectRef& bidder : bidMans)
        if (engine::StateMachine* machine = MachineOf(bidder)) machine->setBool(kAuctionStartBool, false);
    if (engine::StateMachine* auctioneer = MachineOf(AuctionMan)) auctioneer->setBool(kAuctionStartBool, false);

    // A bidder removed from the level is no candidate; with nobody left the animal stays in the ring.
    bidMans.erase(std::remove_if(bidMans.begin(), bidMans.end(), [](const engine::ObjectRef& b) { return !b; }),
                  bidMans.end());
    if (bidMans.empty()) return;
    SoundCues::playAt(scene(), "hammer", transform().position());
    // The draw is used as an index: with 3 bidders it gives 0, 1 or 2.
    const int pick = scene().random().range(0, static_cast<int>(bidMans.size()));
    const engine::ObjectRef winnerRef = bidMans[static_cast<std::size_t>(pick)];
    // Dead references were erased just above, so the picked one still resolves.
    engine::SceneObject& winner = *winnerRef.get();
    // Kept now because the replacement appears only after kReplaceDelay, when the winner may have
    // left this spot.
    auctionWonManStartPos = winner.transform().position();
    if (auto* box = winner.getComponent<engine::BoxVolume>()) box->setEnabled(true);
    if (engine::StateMachine* machine = MachineOf(winnerRef)) machine->setTrigger(kWonTrigger);
    walkingOff_.push_back(winnerRef);
    callLater(&AuctionController::InstantiateAuctionMan, kReplaceDelay);
    // He leaves the list at once although his object lives on for kWinnerLifetime, so an
    // overlapping sale can neither draw nor signal him again.
    bidMans.erase(bidMans.begin() + pick);
    scene().destroy(winner, kWinnerLifetime);
}

// Either template is equally likely. The newcomer joins bidMans only when the clone exists, so the
// list stays one short from the hammer until then.
void AuctionController::InstantiateAuctionMan() {
    const bool first = scene().random().range(0, 2) == 0;
    const engine::TemplateRef& tpl = first ? auctionManPrefab : auctionManPrefab2;
    engine::SceneObject* bidder = scene().instantiate(
        tpl, auctionWonManStartPos, engine::angles::fromEuler({0.0f, kReplacementYaw, 0.0f}), &transform());
    if (bidder) bidMans.push_back(bidder->ref());
}

void AuctionController::MoneyGeneretor() {
    if (MoneyManager* pile = moneyManager.get()) {
        // With no drop point set, the money starts from this object.
        const engine::ObjectRef from = MoneyDropPoint ? MoneyDropPoint : object().ref();
        startRoutine(pile->MoneyEarned(from, 0));
    }
}

void AuctionController::ReleaseSaleView() {
    stopRoutine(saleViewRelease_);
    if (CameraController* director = CameraController::instance) director->HoldAuctionSale(false);
}

engine::Routine AuctionController::ReleaseSaleViewAfterWalk() {
    co_await engine::nextFrame();  // started as the hammer falls, before the winner is known
    // Ends at whichever comes first, the ring being empty of winners or kWinnerWalkView seconds,
    // so a winner who gets stuck cannot hold the camera for good.
    for (float waited = 0.0f; waited < kWinnerWalkView && !WinnersOutOfRing(); waited += scene().clock().deltaTime())
        co_await engine::nextFrame();
    // With another sale still open the view stays, and that sale's own stop starts the next wait.
    if (openAuctions_ == 0) ReleaseSaleView();
}

// Asking also prunes the list: a winner found outside, or already destroyed, is dropped and not
// looked at again. Height is ignored, and without a box on this object the answer is true at once,
// which ends the wait.
bool AuctionController::WinnersOutOfRing() {
    const engine::BoxVolume* ring = object().getComponent<engine::BoxVolume>();
    if (!ring) return true;
    const engine::Bounds area = ring->worldBounds();
    const auto inside = [&](const engine::ObjectRef& winner) {
        const glm::vec3 p = winner ? winner->transform().position() : glm::vec3(0.0f);
        // The zero position merely fills in for a destroyed winner; testing `winner` first keeps
        // it from counting as inside when the ring covers the origin.
        return winner && p.x >= area.min.x && p.x <= area.max.x && p.z >= area.min.z && p.z <= area.max.z;
    };
    walkingOff_.erase(std::remove_if(walkingOff_.begin(), walkingOff_.end(), [&](const engine::ObjectRef& w) { return !inside(w); }),
                      walkingOff_.end());
    return walkingOff_.empty();
}

}  // namespace game
