// Hired hands at the cash box: hiring by the cowboy's touch or at load, and the volume rhythm that makes
// the cashier take the waiting line again and again.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HiredHandWorld.h"

using namespace handtest;
using game::CustomerController;
using game::Enums;

namespace {

constexpr const char* kWaitingState = "Waiting";
constexpr const char* kWalkingState = "WalkingToCashBox";
const glm::vec3 kHandSpot{10.0f, 0.0f, 10.0f};  // clear of the cashier and the pile

class HiredHandTest : public HiredHandWorld {
protected:
    // Runs until the hand's controller has started (it takes its box volume then); the time of that frame.
    double startOf(const Hand& h) {
        for (int f = 0; f < 10 && !h.controller->boxColl; ++f) frames(1);
        EXPECT_TRUE(h.controller->boxColl) << "the controller takes his own box volume when it starts";
        return now();
    }
    // The cowboy steps into the hand's touch volume and stays a moment.
    void touch(const Hand& h) {
        player->transform().setPosition(h.root->transform().position());
        run(0.2f);
    }
    static bool hired(const Hand& h) { return h.controller->enabled() && !h.sign->activeSelf() && !h.touch->activeSelf(); }
};

TEST_F(HiredHandTest, TheVolumeIsOffForTwoSecondsInSixAndEverySwitchOnPaysTheLine) {
    Hand hand = makeHand({0, 0, 0}, cashBoxObject);  // standing inside the cashier's volume
    CustomerController& first = waiting(Enums::Sheep, {-20, 1, -20});
    hand.buy->HireMeAfterSave();
    buy(hand);
    const double start = startOf(hand);
    EXPECT_TRUE(paid(first)) << "his volume arriving in the cashier's is the first entry";

    // Customers reach the line while the volume is on (the hand is already in: no new entry) and while
    // it is off; each is paid only by the next switch-on.
    struct Arrival {
        double at;      // seconds after the start
        int paidByOn;   // which switch-on pays it (0 = the first)
    };
    const std::vector<Arrival> arrivals = {{1.0, 0}, {3.0, 0}, {5.0, 1}, {9.0, 1}, {11.0, 2}, {15.0, 2}};
    std::vector<CustomerController*> customers(arrivals.size(), nullptr);
    std::vector<double> paidAt(arrivals.size(), -1.0);
    std::vector<double> switches;  // times of the volume going off, on, off, on, ...
    bool on = hand.controller->boxColl->enabled();
    ASSERT_TRUE(on);
    while (now() - start < 17.0) {
        frames(1);
        const double t = now() - start;
        if (hand.controller->boxColl->enabled() != on) {
            on = !on;
            switches.push_back(t);
        }
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            if (!customers[i] && t >= arrivals[i].at) customers[i] = &waiting(Enums::Cow, {20, 1, 20});
            if (customers[i] && paidAt[i] < 0 && paid(*customers[i])) paidAt[i] = t;
        }
    }

    // Off at 2, 8, 14 s and on at 4, 10, 16 s; each wait ends in the first frame after its 2 s (or 4 s).
    ASSERT_EQ(switches.size(), 6u);
    const std::vector<double> gaps = {2.0, 2.0, 4.0, 2.0, 4.0, 2.0};
    double previous = 0.0;
    for (std::size_t i = 0; i < switches.size(); ++i) {
        const double gap = switches[i] - previous;
        EXPECT_GE(gap, gaps[i] - 1e-6) << "switch " << i;
        EXPECT_LE(gap, gaps[i] + 2 * kDt + 1e-6) << "switch " << i;
        previous = switches[i];
    }
    EXPECT_NEAR(switches[5], 16.0, 0.1) << "the rhythm keeps its 6 s beat";
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const double switchOn = switches[static_cast<std::size_t>(2 * arrivals[i].paidByOn + 1)];
        EXPECT_GE(paidAt[i], switchOn) << "customer " << i << " was paid before the volume came back";
        // The next physics step (1/50 s) sees the new overlap.
        EXPECT_LE(paidAt[i], switchOn + 0.02 + kDt + 1e-6) << "customer " << i;
    }
}

TEST_F(HiredHandTest, ABoughtHandWaitsUnderHisSignUntilTheCowboyTouchesHimAndIsHiredOnce) {
    Hand hand = makeHand(kHandSpot, cashBoxObject);
    Hand other = makeHand(kHandSpot + glm::vec3(0, 0, 6), cashBoxObject, "OtherHand");
    EXPECT_FALSE(hand.controller->enabled()) << "his controller is off from the start";
    buy(hand);
    buy(other);
    run(1.0f);
    // His own volume is tagged like the cowboy and stands inside his touch volume; so would another
    // hand's walking past. Neither hires him.
    other.root->transform().setPosition(kHandSpot);
    run(1.0f);
    other.root->transform().setPosition(kHandSpot + glm::vec3(0, 0, 6));
    run(0.5f);
    EXPECT_FALSE(hired(hand));
    EXPECT_TRUE(hand.sign->activeInHierarchy());
    EXPECT_EQ(hand.machine->currentState(), kWaitingState);
    EXPECT_FALSE(hand.controller->boxColl) << "no rhythm while he waits";

    touch(hand);
    EXPECT_TRUE(hired(hand));
    EXPECT_TRUE(hand.root->activeInHierarchy()) << "only the touch volume goes, not the hand";
    EXPECT_EQ(hand.machine->currentState(), kWalkingState);
    EXPECT_TRUE(hand.controller->boxColl) << "the rhythm has started";
    EXPECT_FALSE(hired(other)) << "touching one hand hires only him";

    // Coming back, or the bought zone asking again, changes nothing: no second "isWalking" is left set.
    player->transform().setPosition(kAway);
    run(0.2f);
    touch(hand);
    hand.buy->HireMeAfterSave();
    EXPECT_FALSE(hand.machine->getTrigger("isWalking"));
}

TEST_F(HiredHandTest, AHandWhoseZoneWasBoughtBeforeIsHiredAtLoadWithoutATouch) {
    // At load the zone hires him while he is still switched off, and only then switches him on.
    Hand hand = makeHand(kHandSpot, cashBoxObject);
    hand.buy->HireMeAfterSave();
    hand.buy->HireMeAfterSave();  // the zone's restore check runs twice at load
    EXPECT_FALSE(hand.sign->activeSelf());
    EXPECT_FALSE(hand.touch->activeSelf());
    buy(hand);
    startOf(hand);
    frames(1);
    EXPECT_TRUE(hired(hand));
    EXPECT_EQ(hand.machine->currentState(), kWalkingState);
    EXPECT_FALSE(hand.machine->getTrigger("isWalking"));
    EXPECT_EQ(player->transform().position(), kAway) << "the cowboy never came near";
}

TEST_F(HiredHandTest, MissingPiecesInTheSceneDataHireWithoutFailing) {
    // A hiring component with no state machine, controller or sign; a controller with no box volume
    // and no cash box.
    scene.beginBatch();
    SceneObject& bare = scene.createObject("BareHand");
    bare.setTag("Player");
    auto& controller = bare.addComponent<game::HireMeController>();
    SceneObject& touchObject = scene.createObject("Touch", &bare);
    touchObject.addComponent<BoxVolume>().isTrigger = true;
    auto& lonely = touchObject.addComponent<game::HireMeBuy>();
    scene.endBatch();
    bare.transform().setPosition(kHandSpot);
    run(0.5f);
    lonely.HireMeAfterSave();
    EXPECT_FALSE(touchObject.activeSelf());
    EXPECT_TRUE(controller.enabled()) << "the controller was never switched off, and nothing broke";
    run(7.0f);
    EXPECT_FALSE(controller.boxColl);
}

}  // namespace
