// The auction ring on a small world of its own: the ring's volume with its landing points, its
// fixed-amount pile, an auctioneer, five bidders from the shipped templates on walkable ground, an
// exit, and a cowboy who walks in with golden animals (and others) on his back.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/anim/StateMachine.h"
#include "engine/camera/CameraRig.h"
#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "game/animals/AnimalController.h"
#include "game/auction/AuctionController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/auction/AuctionGuide.h"
#include "game/auction/CurtainOpener.h"
#include "game/camera/CameraController.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/player/PlayerStackController.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/MoneyManager.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"

namespace {

using namespace engine;
using game::AuctionController;
using game::AuctionDropAnimalPlace;
using game::Enums;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBidders = 5;
constexpr int kPileAmount = 25;
const glm::vec3 kOutside{-12.0f, 0.0f, 0.0f};
const glm::vec3 kExit{20.0f, 0.0f, 0.0f};

class AuctionRing : public gametest::GameWorld {
protected:
    AuctionRing() : GameWorld(kDt, 5) {}
    void SetUp() override {
        scene.beginBatch();
        scene.createObject("Ground").addComponent<WalkableSurface>().size = glm::vec3(60.0f, 0.0f, 40.0f);
        exit = &scene.createObject("Exit");
        exit->setTag("exit");
        exit->transform().setPosition(kExit);

        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        player->transform().setPosition(kOutside);
        player->addComponent<BoxVolume>().size = glm::vec3(0.6f, 2.0f, 0.6f);
        SceneObject& marker = scene.createObject("StackPos", player);
        marker.transform().setLocalPosition({0, 2, 0});
        stack = &scene.createObject("Stack").addComponent<game::PlayerStackController>();
        stack->stackPos = &marker;
        stack->maxItemsOnPlayer = 10;

        tutorial = &scene.createObject("Tutorial").addComponent<game::TutorialController>();
        SceneObject& lineObject = scene.createObject("AuctionLine");
        lineObject.addComponent<LineRenderer>();
        auctionLine = &lineObject.addComponent<game::LinePositions>();
        tutorial->LR_AuctionBase = auctionLine;

        ringObject = &scene.createObject("Ring");
        ringObject->setTag("fench");
        auto& volume = ringObject->addComponent<BoxVolume>();
        volume.isTrigger = true;
        volume.center = glm::vec3(1.8f, 1.0f, 0.0f);
        volume.size = glm::vec3(10.0f, 2.0f, 8.0f);
        auction = &ringObject->addComponent<AuctionController>();
        ring = &ringObject->addComponent<AuctionDropAnimalPlace>();
        guide = &ringObject->addComponent<game::AuctionGuide>();
        for (float z : {-1.2f, 1.2f}) {
            SceneObject& spot = scene.createObject("Landing", ringObject);
            spot.transform().setLocalPosition({0.4f, 0.17f, z});
            ring->dropPosition.push_back(&spot);
        }
        SceneObject& moneyPoint = scene.createObject("MoneyPoint", ringObject);
        moneyPoint.transform().setLocalPosition({-2.1f, 1.4f, 0.0f});
        auction->MoneyDropPoint = &moneyPoint;
        SceneObject& pileObject = scene.createObject("MoneyPile", ringObject);
        pileObject.transform().setLocalPosition({2.5f, 0.0f, 5.6f});
        SceneObject& cursor = scene.createObject("DropPoint", &pileObject);
        pile = &pileObject.addComponent<game::MoneyManager>();
        pile->isCase = true;
        pile->moneyAmount = kPileAmount;
        pile->_moneyPrefab = templateAt("templates/money.json");
        pile->_moneyUIPrefab = templateAt("templates/ui/coin.json");
        pile->dropPoint = &cursor;
        auction->moneyManager = pile;
        auction->auctionManPrefab = templateAt("templates/auction/bidder.json");
        auction->auctionManPrefab2 = templateAt("templates/auction/bidder2.json");
        auction->goExitPoint = exit;

        SceneObject& auctioneer = scene.createObject("Auctioneer", ringObject);
        auctioneer.transform().setLocalPosition({-2.65f, 0.0f, 0.0f});
        auctioneer.addComponent<StateMachine>("graphs/auctioneer.json");
        auction->AuctionMan = &auctioneer;
        scene.endBatch();

        // The bidders on their bench in front of the ring, facing the auctioneer.
        seatFreshBidders();
        scene.system<NavWorld>().build();
        frames(2);
    }

    // An animal already on the cowboy's back, as a finished catch leaves it.
    ObjectRef carry(Enums kind, const std::string& name) {
        scene.beginBatch();
        SceneObject& a = scene.createObject(name, player);
        auto& c = a.addComponent<game::AnimalController>();
        c.meAnimalType = kind;
        c.isAnimalinList = true;
        scene.endBatch();
        stack->Push(a.ref());
        return a.ref();
    }
    // The area's golden animal from its template, on the cowboy's back as a finished catch leaves it:
    // with its agent and its machine, so that its landing gives it its legs back.
    ObjectRef carryGolden() {
        SceneObject* a = scene.instantiate(templateAt("templates/animals/bison_golden.json"),
                                           player->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f));
        auto* c = a->getComponent<game::AnimalController>();
        c->isAnimalinList = true;
        c->targetPlayer = player;
        a->getComponent<BoxVolume>()->setEnabled(false);
        a->getComponent<NavAgent>()->setEnabled(false);
        a->setTag("Untagged");
        a->setParent(player, true);
        stack->Push(a->ref());
        return a->ref();
    }
    void removeBidders() {
        for (const ObjectRef& b : auction->bidMans)
            if (b) scene.destroy(*b);
        auction->bidMans.clear();
    }
    // Takes the bidders away and seats five new ones from the first template.
    void seatFreshBidders() {
        removeBidders();
        firstBidders.clear();
        frames(1);
        for (int i = 0; i < kBidders; ++i) {
            SceneObject* bidder = scene.instantiate(i % 2 ? auction->auctionManPrefab2 : auction->auctionManPrefab,
                                                    {4.9f, 0.0f, -2.4f + 1.2f * static_cast<float>(i)},
                                                    angles::fromEuler({0.0f, -90.0f, 0.0f}), &ringObject->transform());
            ASSERT_NE(bidder, nullptr);
            auction->bidMans.push_back(bidder->ref());
            firstBidders.push_back(bidder->ref());
        }
    }
    void walkIn() { player->transform().setPosition({5.5f, 0.0f, 3.6f}); }
    void walkOut() { player->transform().setPosition(kOutside); }

    static StateMachine& machineOf(const ObjectRef& figure) {
        return *figure->getComponentInChildren<StateMachine>(true);
    }
    static game::CustomerController& customerOf(const ObjectRef& figure) {
        return *figure->getComponent<game::CustomerController>();
    }
    std::vector<game::AnimalController*> goldenAnimals() {
        std::vector<game::AnimalController*> out;
        for (game::AnimalController* a : scene.findComponents<game::AnimalController>(true))
            if (a->meAnimalType == Enums::GoldenAnimal) out.push_back(a);
        return out;
    }

    SceneObject* exit = nullptr;
    SceneObject* player = nullptr;
    game::PlayerStackController* stack = nullptr;
    game::TutorialController* tutorial = nullptr;
    game::LinePositions* auctionLine = nullptr;
    SceneObject* ringObject = nullptr;
    AuctionController* auction = nullptr;
    AuctionDropAnimalPlace* ring = nullptr;
    game::AuctionGuide* guide = nullptr;
    game::MoneyManager* pile = nullptr;
    std::vector<ObjectRef> firstBidders;
};

// What one run of the ring shows, frame by frame: the bidders' calls for bids, the winners with what
// they took and where they sat, the bidder count, the pile.
struct Watch {
    std::vector<ObjectRef> seen;               // every bidder that sat at the ring, in the order first seen
    std::map<std::uint32_t, int> paddlesUp;    // by bidder slot: times it entered the paddle-up state
    std::map<std::uint32_t, std::string> was;  // by bidder slot: its state last frame
    std::map<std::uint32_t, int> auctionsSat;  // by bidder slot: golden animals put up while it sat there
    std::vector<ObjectRef> winners;            // in the order they won
    std::vector<glm::vec3> seats;              // where each winner sat when it won
    std::vector<ObjectRef> taken;              // what each winner holds (read as soon as it holds it)
    std::size_t fewestBidders = 1000, mostBidders = 0;
    double auctioneerCalling = 0.0;            // seconds the auctioneer called bids
};

TEST_F(AuctionRing, EveryGoldenAnimalDroppedHasItsOwnAuctionPileWinnerAndReplacement) {
    struct Case {
        const char* name;
        // One entry into the ring per list, each once the last one's auctions are over and their
        // winners replaced; in each, what is carried, bottom of the stack first.
        std::vector<std::vector<Enums>> entries;
    };
    const Case cases[] = {
        {"one golden animal", {{Enums::GoldenAnimal}}},
        {"two golden animals in one entry", {{Enums::GoldenAnimal, Enums::GoldenAnimal}}},
        {"a golden animal under a sheep", {{Enums::GoldenAnimal, Enums::Sheep}}},
        // The second auction's bench holds the first winner's replacement: it bids like the rest.
        {"a golden animal in each of two entries", {{Enums::GoldenAnimal}, {Enums::GoldenAnimal}}},
    };
    constexpr int kEntryFrames = 17 * 60;  // the auctions, the replacements, the winners gone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh bench of bidders, nobody carried, and an empty pile.
        seatFreshBidders();
        for (const ObjectRef& a : std::vector<ObjectRef>(stack->itemsOnPlayer)) {
            stack->Pop(a);
            scene.destroy(*a);
        }
        pile->moneys.clear();
        walkOut();
        frames(2);

        Watch w;
        std::vector<ObjectRef> golden;       // every golden animal carried in, in the order stacked
        std::vector<ObjectRef> takenOrder;   // the order the winners should take them: each entry newest first
        std::size_t mostInOneEntry = 0, carriedOthers = 0;
        int goldenCount = 0;
        for (const std::vector<Enums>& entry : c.entries) {
            std::vector<ObjectRef> inEntry;
            for (Enums kind : entry) {
                const bool isGolden = kind == Enums::GoldenAnimal;
                const ObjectRef a = carry(kind, isGolden ? "Golden" + std::to_string(goldenCount++) : "Sheep");
                if (isGolden) inEntry.push_back(a);
                else ++carriedOthers;
            }
            golden.insert(golden.end(), inEntry.begin(), inEntry.end());
            takenOrder.insert(takenOrder.end(), inEntry.rbegin(), inEntry.rend());
            mostInOneEntry = std::max(mostInOneEntry, inEntry.size());
            frames(1);
            ASSERT_EQ(auction->bidMans.size(), static_cast<std::size_t>(kBidders)) << "a full bench before the entry";
            for (const ObjectRef& b : auction->bidMans) w.auctionsSat[b.index()] += static_cast<int>(inEntry.size());
            walkIn();

            for (int f = 0; f < kEntryFrames; ++f) {
                frames(1);
                w.fewestBidders = std::min(w.fewestBidders, auction->bidMans.size());
                w.mostBidders = std::max(w.mostBidders, auction->bidMans.size());
                if (machineOf(auction->AuctionMan).currentState() == "Calling") w.auctioneerCalling += kDt;
                for (const ObjectRef& b : auction->bidMans)
                    if (std::find(w.seen.begin(), w.seen.end(), b) == w.seen.end()) w.seen.push_back(b);
                for (const ObjectRef& b : w.seen) {
                    if (!b) continue;
                    const std::string& state = machineOf(b).currentState();
                    if (state == "PaddleUp" && w.was[b.index()] != "PaddleUp") ++w.paddlesUp[b.index()];
                    w.was[b.index()] = state;
                    const bool listed = std::find(w.winners.begin(), w.winners.end(), b) != w.winners.end();
                    if (!listed && std::find(auction->bidMans.begin(), auction->bidMans.end(), b) == auction->bidMans.end()) {
                        w.winners.push_back(b);
                        w.seats.push_back(b->transform().position());
                        w.taken.emplace_back();
                    }
                }
                for (std::size_t i = 0; i < w.winners.size(); ++i)
                    if (!w.taken[i] && w.winners[i]) w.taken[i] = customerOf(w.winners[i])._animal_On_My_Hand;
            }
            walkOut();
            frames(2);
        }

        const std::size_t n = golden.size();
        EXPECT_EQ(pile->moneys.size(), n * kPileAmount) << "one fixed-amount payment per golden animal";
        ASSERT_EQ(w.winners.size(), n) << "one winner per golden animal";
        EXPECT_EQ(w.fewestBidders, static_cast<std::size_t>(kBidders) - mostInOneEntry);
        EXPECT_EQ(auction->bidMans.size(), static_cast<std::size_t>(kBidders)) << "every winner was replaced";
        EXPECT_EQ(w.mostBidders, static_cast<std::size_t>(kBidders));
        EXPECT_GT(w.auctioneerCalling, 3.5 * static_cast<double>(c.entries.size())) << "the auctioneer called the bids";
        // Every bidder raised its paddle once in each auction it sat through, the winners included.
        EXPECT_GE(w.seen.size(), static_cast<std::size_t>(kBidders) + c.entries.size() - 1)
            << "each later entry's bench holds the earlier winners' replacements";
        for (const ObjectRef& b : w.seen) {
            const auto at = w.paddlesUp.find(b.index());
            EXPECT_EQ(at == w.paddlesUp.end() ? 0 : at->second, w.auctionsSat[b.index()]) << "bidder slot " << b.index();
        }
        // The newest animal of an entry went first, and each winner took exactly one.
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(w.taken[i], takenOrder[i]) << "winner " << i;
        for (const ObjectRef& g : golden) EXPECT_FALSE(g) << "gone with its winner";
        EXPECT_TRUE(ring->AuctionAnimalList.empty());
        EXPECT_TRUE(goldenAnimals().empty()) << "no golden animal is left anywhere";
        for (const ObjectRef& w2 : w.winners) EXPECT_FALSE(w2) << "winners vanish 10 s after winning";
        EXPECT_EQ(stack->itemsOnPlayer.size(), carriedOthers) << "the rest stays on the stack";
        // The replacements: where the winners sat, turned to -86 degrees, children of the ring.
        std::vector<SceneObject*> fresh;
        for (const ObjectRef& b : auction->bidMans)
            if (std::find(firstBidders.begin(), firstBidders.end(), b) == firstBidders.end()) fresh.push_back(b.get());
        ASSERT_FALSE(fresh.empty());
        for (SceneObject* b : fresh) {
            EXPECT_EQ(b->transform().parent(), &ringObject->transform());
            EXPECT_NEAR(b->transform().eulerAngles().y, 360.0f - 86.0f, 0.05f);
            float nearestSeat = 1e9f;
            for (const glm::vec3& seat : w.seats) nearestSeat = std::min(nearestSeat, glm::distance(seat, b->transform().position()));
            EXPECT_LT(nearestSeat, 0.05f);
            EXPECT_FALSE(b->getComponent<BoxVolume>()->enabled()) << "a fresh bidder cannot take anything";
        }
    }
}

TEST_F(AuctionRing, TheWinnerCarriesItsOneAnimalOffTowardTheExitAndVanishesWithIt) {
    const ObjectRef golden = carry(Enums::GoldenAnimal, "Golden");
    frames(1);
    walkIn();
    ObjectRef winner;
    for (int f = 0; f < 8 * 60 && !winner; ++f) {
        frames(1);
        for (const ObjectRef& b : firstBidders)
            if (std::find(auction->bidMans.begin(), auction->bidMans.end(), b) == auction->bidMans.end()) winner = b;
    }
    ASSERT_TRUE(winner) << "an auction ended with a winner";
    EXPECT_EQ(machineOf(winner).currentState(), "Won");
    EXPECT_TRUE(winner->getComponent<BoxVolume>()->enabled());
    const float startDistance = glm::distance(winner->transform().position(), kExit);
    frames(60);
    game::CustomerController& customer = customerOf(winner);
    EXPECT_EQ(customer._animal_On_My_Hand, golden);
    EXPECT_FALSE(customer.oneTime) << "it takes nothing more";
    EXPECT_EQ(golden->transform().parent(), &winner->transform()) << "carried in its arms";
    frames(6 * 60);
    ASSERT_TRUE(winner);
    EXPECT_LT(glm::distance(winner->transform().position(), kExit), startDistance - 10.0f) << "walking to the exit";
    EXPECT_EQ(customer._animal_On_My_Hand, golden) << "still the one animal";
    frames(4 * 60);
    EXPECT_FALSE(winner);
    EXPECT_FALSE(golden);
}

TEST_F(AuctionRing, AGoldenAnimalStandsWhereItLandedUntilAWinnerLiftsIt) {
    struct Case {
        const char* name;
        bool bidders;  // someone sits there to win it
    };
    for (const Case& c : {Case{"with nobody left to win it", false}, Case{"until its winner takes it", true}}) {
        SCOPED_TRACE(c.name);
        seatFreshBidders();
        if (!c.bidders) removeBidders();
        walkOut();
        frames(2);
        const ObjectRef golden = carryGolden();
        frames(1);
        walkIn();
        frames(45);  // the drop flight is over
        ASSERT_EQ(ring->AuctionAnimalList, std::vector<ObjectRef>{golden});
        float fromLanding = 1e9f;
        for (const ObjectRef& spot : ring->dropPosition) {
            const glm::vec3 d = spot->transform().position() - golden->transform().position();
            fromLanding = std::min(fromLanding, glm::length(glm::vec2(d.x, d.z)));
        }
        EXPECT_LT(fromLanding, 0.05f) << "it landed on a landing point";
        const glm::vec3 landed = golden->transform().position();
        float drift = 0.0f;
        int walkingFrames = 0, listedFrames = 0;
        for (int f = 0; f < 20 * 60 && !ring->AuctionAnimalList.empty(); ++f) {
            frames(1);
            if (ring->AuctionAnimalList.empty()) break;
            ++listedFrames;
            const glm::vec3 d = golden->transform().position() - landed;
            drift = std::max(drift, glm::length(glm::vec2(d.x, d.z)));
            walkingFrames += machineOf(golden).currentState() != "Idle";
        }
        EXPECT_LT(drift, 0.05f) << "it stayed where it landed, inside the rail";
        EXPECT_EQ(walkingFrames, 0) << "standing, not walking on the spot";
        EXPECT_FALSE(golden->getComponent<NavAgent>()->enabled());
        if (c.bidders) {
            EXPECT_TRUE(ring->AuctionAnimalList.empty()) << "a winner took it";
            EXPECT_GT(listedFrames, 3 * 60) << "it waited in the ring through the bidding";
        } else {
            EXPECT_EQ(listedFrames, 20 * 60) << "it waits in the ring";
            ring->AuctionAnimalList.clear();
            scene.destroy(*golden);
        }
        walkOut();
        frames(11 * 60);  // the winner and what he carried are gone
    }
}

TEST_F(AuctionRing, TheSaleHoldsTheViewFromTheDropUntilTheWinnerHasWalkedOffOrTheCowboyLeaves) {
    scene.beginBatch();
    auto& director = scene.createObject("Director").addComponent<game::CameraController>();
    auto& saleView = scene.createObject("SaleView").addComponent<CameraRig>();
    saleView.priority = 5;
    director.auctionSale = &saleView;
    scene.endBatch();
    struct Case {
        const char* name;
        int golden;          // golden animals carried in
        float walkOutAfter;  // seconds after the entry the cowboy walks out; negative: he stays
    };
    const Case cases[] = {
        {"one animal, the cowboy stays", 1, -1.0f},
        {"two animals, the cowboy stays", 2, -1.0f},
        {"the cowboy walks out while they bid", 1, 2.0f},
    };
    // Staying, the view is on the ring until the winners have walked out of it: the hammer falls
    // 4.2-5.2 s after its bidding opens (each of five bidders joins up to 0.2 s after the last), each
    // further animal's bidding opens 0.15 s after the one before, and a winner is a couple of metres
    // from the ring's edge.
    const auto heldRange = [](const Case& c) -> std::pair<float, float> {
        if (c.walkOutAfter >= 0.0f) return {c.walkOutAfter - 0.05f, c.walkOutAfter + 0.05f};
        const float late = 0.15f * static_cast<float>(c.golden - 1);
        return {4.2f + late + 0.3f, 5.2f + late + AuctionController::kWinnerWalkView};
    };
    const Bounds ringArea = ringObject->getComponent<BoxVolume>()->worldBounds();
    const auto inRing = [&](const SceneObject& o) {
        const glm::vec3 p = o.transform().position();
        return p.x >= ringArea.min.x && p.x <= ringArea.max.x && p.z >= ringArea.min.z && p.z <= ringArea.max.z;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seatFreshBidders();
        walkOut();
        frames(2);
        for (int i = 0; i < c.golden; ++i) carry(Enums::GoldenAnimal, "Golden");
        frames(1);
        ASSERT_EQ(saleView.priority, 5);
        walkIn();
        float held = 0.0f, heldAfterEntry = -1.0f;
        bool gaveBack = false;
        for (int f = 0; f < 12 * 60; ++f) {
            if (c.walkOutAfter >= 0.0f && f == static_cast<int>(c.walkOutAfter / kDt)) walkOut();
            frames(1);
            if (saleView.priority == 10) {
                held += kDt;
                if (heldAfterEntry < 0.0f) heldAfterEntry = static_cast<float>(f) * kDt;
                EXPECT_FALSE(gaveBack) << "held once, not again";
            } else if (held > 0.0f && !gaveBack) {
                gaveBack = true;
                // Given back as the last winner steps out of the ring, with his animal.
                int winnersInRing = 0, winnersCarrying = 0;
                for (const game::CustomerController* w : scene.findComponents<game::CustomerController>()) {
                    if (std::find(auction->bidMans.begin(), auction->bidMans.end(), w->object().ref()) != auction->bidMans.end())
                        continue;
                    winnersInRing += inRing(w->object());
                    winnersCarrying += static_cast<bool>(w->_animal_On_My_Hand);
                }
                if (c.walkOutAfter < 0.0f) {
                    EXPECT_EQ(winnersInRing, 0);
                    EXPECT_EQ(winnersCarrying, c.golden);
                }
            }
        }
        EXPECT_LT(heldAfterEntry, 0.1f) << "the view goes to the ring as the animal is dropped";
        const auto [least, most] = heldRange(c);
        EXPECT_GE(held, least);
        EXPECT_LE(held, most);
        EXPECT_TRUE(gaveBack);
        EXPECT_EQ(saleView.priority, 5);
        walkOut();
        frames(11 * 60);
    }
}

TEST_F(AuctionRing, ARingEnteredWithoutGoldenAnimalsStartsNothing) {
    struct Case {
        const char* name;
        std::vector<Enums> carried;
        bool marksTutorial;  // "GoldenAnimalTutorial" is written: the entry was not empty-handed
    };
    const Case cases[] = {{"empty-handed", {}, false}, {"with a sheep and a cow", {Enums::Sheep, Enums::Cow}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        for (Enums kind : c.carried) carry(kind, "Other");
        frames(1);
        walkIn();
        for (int f = 0; f < 8 * 60; ++f) {
            frames(1);
            for (const ObjectRef& b : auction->bidMans) ASSERT_EQ(machineOf(b).currentState(), "Seated");
            ASSERT_EQ(machineOf(auction->AuctionMan).currentState(), "Waiting");
        }
        EXPECT_TRUE(pile->moneys.empty());
        EXPECT_EQ(auction->bidMans, firstBidders);
        EXPECT_EQ(stack->itemsOnPlayer.size(), c.carried.size());
        EXPECT_EQ(game::SavedProgress::has(game::SaveKeys::GoldenAnimalTutorial), c.marksTutorial);
        // Empty-handed the ring stays shut while he stands in it; a pass over other animals ends by
        // opening it again. Either way stepping out opens it for the next entry.
        EXPECT_EQ(ring->oneTime, !c.carried.empty());
        walkOut();
        frames(2);
        EXPECT_TRUE(ring->oneTime);
        for (const ObjectRef& a : std::vector<ObjectRef>(stack->itemsOnPlayer)) {
            stack->Pop(a);
            scene.destroy(*a);
        }
        frames(1);
    }
}

TEST_F(AuctionRing, TheRingHandsOutItsNewestAnimalFirstAndNothingOnceEmpty) {
    std::vector<ObjectRef> standing;
    for (int i = 0; i < 3; ++i) standing.push_back(scene.createObject("Golden" + std::to_string(i)).ref());
    ring->AuctionAnimalList = standing;
    scene.destroy(*standing[1]);  // one of them was removed from the level meanwhile
    EXPECT_EQ(ring->GiveTheAnimalToTheCustomer(), standing[2]);
    EXPECT_EQ(ring->GiveTheAnimalToTheCustomer(), standing[0]) << "the removed one is passed over";
    EXPECT_FALSE(ring->GiveTheAnimalToTheCustomer());
    EXPECT_TRUE(ring->AuctionAnimalList.empty());
}

TEST_F(AuctionRing, TheGuideLineLeadsToTheRingOnlyWhileAGoldenAnimalIsCarried) {
    game::TutorialController::SetOn(tutorial->LR_AuctionBase, false);
    tutorial->LR_CloseAll();  // as a catch far from the yard leaves the drawings
    frames(2);
    EXPECT_FALSE(auctionLine->object().activeSelf());
    const ObjectRef sheep = carry(Enums::Sheep, "Sheep");
    frames(2);
    EXPECT_FALSE(auctionLine->object().activeSelf()) << "a sheep is not for the ring";
    const ObjectRef golden = carry(Enums::GoldenAnimal, "Golden");
    frames(2);
    EXPECT_TRUE(auctionLine->object().activeSelf());
    EXPECT_TRUE(auctionLine->drawn()) << "drawn without a walk through the yard's door";
    walkIn();
    frames(30);
    EXPECT_FALSE(stack->Carries(golden));
    EXPECT_FALSE(auctionLine->object().activeSelf()) << "sold: the line goes";
    EXPECT_TRUE(stack->Carries(sheep));
}

TEST_F(AuctionRing, ACurtainGathersItsClothsOnceItsMachineOpensAndStaysGathered) {
    scene.beginBatch();
    SceneObject& curtain = scene.createObject("Curtain");
    auto& machine = curtain.addComponent<StateMachine>("graphs/curtain.json");
    auto& opener = curtain.addComponent<game::CurtainOpener>();
    std::vector<SceneObject*> cloths;
    for (const char* side : {"Left", "Right"}) {
        cloths.push_back(&scene.createObject(side, &curtain));
        opener.cloths.push_back(cloths.back());
    }
    scene.endBatch();
    frames(120);
    for (SceneObject* cloth : cloths) EXPECT_FLOAT_EQ(cloth->transform().localScale().x, 1.0f) << "closed";
    machine.setTrigger("acil");
    frames(static_cast<int>(opener.duration / kDt) / 2);
    for (SceneObject* cloth : cloths) {
        EXPECT_LT(cloth->transform().localScale().x, 0.6f) << "gathering";
        EXPECT_GT(cloth->transform().localScale().x, opener.openScale);
    }
    frames(static_cast<int>(opener.duration / kDt) + 10);
    for (SceneObject* cloth : cloths) {
        EXPECT_FLOAT_EQ(cloth->transform().localScale().x, opener.openScale);
        EXPECT_FLOAT_EQ(cloth->transform().localScale().y, 1.0f) << "only the width changes";
    }
    frames(300);
    for (SceneObject* cloth : cloths) EXPECT_FLOAT_EQ(cloth->transform().localScale().x, opener.openScale) << "stays open";
}

}  // namespace
