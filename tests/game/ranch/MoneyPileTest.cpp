// Money piles: payments stacked in the grid, and collection into interface coins that each add 1.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "MoneyWorld.h"
#include "game/ranch/MoneyAnimation.h"

using namespace moneytest;
using game::MoneyManager;

namespace {

// Follows money from a payment to the score by stepping a small world frame by frame. A payment is
// a routine that lays objects into the pile's grid one after another; the player's volume on the
// pile's trigger turns them into interface coins, and the score rises as the coins arrive. Tests
// that collect keep one order: pay, run until the whole sale is laid, note what is needed, then
// move the player on. Moving him to kPilePosition starts a collection and kAway keeps him clear of
// the next one.
class MoneyPileTest : public MoneyWorld {
protected:
    // A payment from a point a few metres off the pile, started the way the cashier starts it.
    void pay(MoneyManager& on, int amount) {
        // The payer stands at a fixed point in the world. The routine belongs to the pile passed
        // in, but the cashier runs it, so any pile can be paid without a cashier of its own.
        SceneObject& from = scene.createObject("Payer");
        from.transform().setPosition({2, 1, 2});
        cashier->startRoutine(on.MoneyEarned(&from, amount));
    }
    // The pile is turned a quarter round, so its slots can be compared with slot() after
    // converting back to the pile's own space; world offsets would have x and z exchanged.
    glm::vec3 localInPile(const MoneyManager& on, const ObjectRef& money) {
        return on.transform().inverseTransformPoint(money->transform().position());
    }
    // The coins made so far, found under the money widget they are put in.
    void noteCoins(std::vector<ObjectRef>& coins) {
        // Refs of coins that have since been destroyed stay in the list and read as null, so its
        // size counts every coin noted so far. Call it often enough that no coin is made and gone
        // between two calls.
        for (std::size_t i = 0; i < widget->transform().childCount(); ++i) {
            SceneObject& c = widget->transform().child(i).object();
            if (c.name() == "Coin" && std::find(coins.begin(), coins.end(), c.ref()) == coins.end())
                coins.push_back(c.ref());
        }
    }
    static int alive(const std::vector<ObjectRef>& refs) {
        int n = 0;
        for (const ObjectRef& r : refs) n += r ? 1 : 0;
        return n;
    }
};

TEST_F(MoneyPileTest, SeventeenObjectsFillALayerColumnByColumnAndTheLastTwoStartTheNextLayer) {
    pay(*pile, 17);
    run(2.2f);
    ASSERT_EQ(pile->moneys.size(), 17u);
    for (int k = 0; k < 17; ++k) {
        // Index k is both the order in the list and the slot number. Objects 0 to 14 fill five
        // columns of three; object 15 has layer 1 and place 0, so it lies above object 0, 0.1
        // higher.
        const ObjectRef& money = pile->moneys[static_cast<std::size_t>(k)];
        EXPECT_EQ(money->transform().parent(), &pile->transform()) << k;
        const glm::vec3 at = localInPile(*pile, money);
        const glm::vec3 want = slot(k);
        EXPECT_NEAR(at.x, want.x, 1e-4f) << k;
        EXPECT_NEAR(at.y, want.y, 1e-4f) << k;
        EXPECT_NEAR(at.z, want.z, 1e-4f) << k;
        const glm::vec3 euler = money->transform().localEulerAngles();
        EXPECT_NEAR(euler.x, 0.0f, 1e-3f) << k;
        EXPECT_NEAR(euler.z, 0.0f, 1e-3f) << k;
        EXPECT_GE(euler.y, 85.0f - 1e-3f) << k;
        EXPECT_LE(euler.y, 94.0f + 1e-3f) << k;
    }
    EXPECT_EQ(pile->line, 2);
    EXPECT_EQ(pile->column, 0);
    const glm::vec3 cursor = pile->dropPoint->transform().localPosition();
    EXPECT_NEAR(glm::distance(cursor, slot(17)), 0.0f, 1e-5f) << "the cursor waits on the 18th slot";
}

TEST_F(MoneyPileTest, TwoPaymentsAtOnceKeepTheirOwnCountsAndInterleaveInTheGrid) {
    pay(*pile, 15);
    pay(*pile, 65);
    frames(1);
    EXPECT_EQ(pile->moneys.size(), 2u) << "one object of each in the first frame";
    run(7.0f);
    EXPECT_EQ(pile->moneys.size(), 80u);
    // The slots picked sit at the edges of layers: 29 is the last of the second layer and 30 the
    // first of the third. Slot 79 has layer 5 and place 4, the top of the 80 objects.
    for (int k : {0, 1, 2, 29, 30, 79})
        EXPECT_NEAR(glm::distance(localInPile(*pile, pile->moneys[static_cast<std::size_t>(k)]), slot(k)), 0.0f, 1e-4f)
            << "the two share the cursor: slot " << k;
}

TEST_F(MoneyPileTest, CollectingASaleOfFortyAddsExactlyFortyOnePerArrivingCoin) {
    pay(*pile, 40);
    run(4.5f);
    ASSERT_EQ(pile->moneys.size(), 40u);
    // The copy is taken first because the pile's own list is emptied in the first frame of the
    // collection; the last object's place is likewise read while it still lies in the pile.
    const std::vector<ObjectRef> laid = pile->moneys;
    const glm::vec3 lastWorld = laid.back()->transform().position();
    const int buzzesBefore = buzzes();
    Camera* camera = Camera::main(scene);

    player->transform().setPosition(kPilePosition);
    frames(1);
    const double start = now();
    player->transform().setPosition(kAway);  // he walks on; the collection goes on without him
    EXPECT_TRUE(pile->isMoneyTaken);
    EXPECT_TRUE(pile->moneys.empty()) << "what lands from now on is the next pile";
    EXPECT_EQ(store->getInt("cashbox_tut2", 0), 1);
    EXPECT_FALSE(cashLine->object().activeSelf());
    EXPECT_TRUE(turkeyLine->object().activeSelf());
    EXPECT_NEAR(glm::distance(pile->dropPoint->transform().position(), pile->dropPointPositionStart), 0.0f, 1e-5f);
    EXPECT_EQ(pile->line, 0);
    EXPECT_EQ(pile->column, 0);

    std::vector<ObjectRef> coins;
    noteCoins(coins);
    ASSERT_EQ(coins.size(), 1u) << "the first coin comes at once, from the last object laid";
    // The world place goes through the main camera to pixels, so the coin must appear on the
    // screen exactly over the object it stands for.
    const glm::vec3 expected = camera->worldToScreen(lastWorld);
    const glm::vec2 pixel = coins[0]->getComponent<RectLayout>()->pivotPixel();
    EXPECT_NEAR(pixel.x, expected.x, 0.5f);
    EXPECT_NEAR(pixel.y, expected.y, 0.5f);

    bool newPayment = false;
    double firstCredit = -1.0, lastPileObject = -1.0;
    for (int f = 0; f < 300; ++f) {
        frames(1);
        noteCoins(coins);
        // A coin is destroyed as it pays, so coins noted minus coins alive gives the number that
        // have paid. With 22 noted and 20 alive the score must have risen by exactly 2 in that
        // same frame.
        const int credited = static_cast<int>(coins.size()) - alive(coins);
        ASSERT_FLOAT_EQ(added(), static_cast<float>(credited)) << "frame " << f;
        ASSERT_FLOAT_EQ(store->getFloat("Score", -1.0f), ui->inGameScore) << "frame " << f;
        if (firstCredit < 0 && credited > 0) firstCredit = now() - start;
        // Overwritten each frame while any of the old objects remains, so it ends as the last time
        // one was still seen.
        if (alive(laid) > 0) lastPileObject = now() - start;
        // A new sale lands while the coins are still flying.
        if (!newPayment && f == 20) {
            pay(*pile, 5);
            newPayment = true;
        }
    }
    EXPECT_EQ(coins.size(), 40u);
    EXPECT_FLOAT_EQ(added(), 40.0f);
    EXPECT_EQ(buzzes() - buzzesBefore, 40);
    // The clock started after the frame that made the first coin, hence the extra 0.01: 0.91 s in
    // all, give or take two frames.
    EXPECT_NEAR(firstCredit, 0.01 + 0.4 + 0.5, 2 * kDt + 1e-6) << "grows 0.4 s, flies 0.5 s, from the next frame";
    // One coin leaves per frame, so the fortieth comes 39 frames after the first: 0.39 + 0.3 =
    // 0.69 s.
    EXPECT_NEAR(lastPileObject, 39 * kDt + 0.3, 2 * kDt + 1e-6) << "each object goes 0.3 s after its coin";
    EXPECT_FALSE(pile->isMoneyTaken);

    // The new sale starts the next pile at the first slots, and its collection writes no tutorial step.
    ASSERT_EQ(pile->moneys.size(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(glm::distance(localInPile(*pile, pile->moneys[static_cast<std::size_t>(k)]), slot(k)), 0.0f, 1e-4f);
    // The line was switched on by the first collection. It is put out by hand so that the check at
    // the end would notice a second switching on.
    turkeyLine->object().setActive(false);
    player->transform().setPosition(kPilePosition);
    run(1.5f);
    EXPECT_FLOAT_EQ(added(), 45.0f);
    EXPECT_FALSE(turkeyLine->object().activeSelf());
}

TEST_F(MoneyPileTest, AFixedAmountPileIsWorthTwentyFiveWhateverItHolds) {
    struct Case {
        int moneyAmount;
        std::size_t objects;
        float worth;
    };
    // Three and forty objects must give the same 25, which a credit of 1 per coin could not do.
    // With no objects there are no coins to carry the worth, so nothing is added.
    const Case cases[] = {{3, 3, 25.0f}, {40, 40, 25.0f}, {0, 0, 0.0f}};
    for (const Case& c : cases) {
        scene.beginBatch();
        SceneObject& ring = scene.createObject("AuctionRing");
        // This pile stands on the same spot as the fixture's per-sale pile. That one was never
        // paid here, so it adds nothing to the score and writes no step while the player stands on
        // both.
        MoneyManager& fixed = makePile(ring, true, c.moneyAmount);
        scene.endBatch();
        pay(fixed, 0);  // the auction ring pays with amount 0
        run(4.5f);
        ASSERT_EQ(fixed.moneys.size(), c.objects) << c.moneyAmount;
        const std::vector<ObjectRef> laid = fixed.moneys;
        const float before = added();
        player->transform().setPosition(kPilePosition);
        run(0.1f);
        if (c.objects > 0) {
            EXPECT_TRUE(fixed.isMoneyTaken) << "the pile stays until the last coin is out";
            // Unlike a per-sale pile, whose list is emptied in the first frame, this one still
            // lists every object 0.1 s into the collection.
            EXPECT_EQ(fixed.moneys.size(), c.objects);
        }
        run(1.9f);  // standing on it all along: one collection only
        EXPECT_FLOAT_EQ(added() - before, c.worth) << c.moneyAmount;
        EXPECT_EQ(alive(laid), 0) << c.moneyAmount;
        EXPECT_TRUE(fixed.moneys.empty());
        EXPECT_FALSE(fixed.isMoneyTaken);
        EXPECT_FALSE(store->has("cashbox_tut2")) << "only a per-sale pile writes the step";
        // He has to be off the spot before the next pass lays its pile there, or it would be
        // collected while still being laid.
        player->transform().setPosition(kAway);
        scene.destroy(ring);
        frames(2);
    }
}

TEST_F(MoneyPileTest, OnlyThePlayerCollectsAndAnEmptyPileGivesNothing) {
    player->transform().setPosition(kPilePosition);
    run(0.5f);
    EXPECT_FALSE(pile->isMoneyTaken);
    EXPECT_FALSE(store->has("cashbox_tut2"));
    player->transform().setPosition(kAway);

    pay(*pile, 3);
    run(0.6f);
    // A body with a volume but without the Player tag, put on a pile that does hold money. The
    // first half tried the reverse, the player on a pile with none.
    SceneObject& hand = scene.createObject("Hand");
    hand.transform().setPosition(kPilePosition);
    hand.addComponent<BoxVolume>();
    run(0.5f);
    EXPECT_EQ(pile->moneys.size(), 3u);
    EXPECT_FLOAT_EQ(added(), 0.0f);
}

// A counter with a coin picture beside the amount: every coin ends its flight on the picture, so none
// covers the digits; without one they end on the text (the test above).
TEST_F(MoneyPileTest, WithACoinPictureOnTheCounterThePilesCoinsLandOnItAndNotOnTheAmount) {
    SceneObject& picture = scene.createObject("CoinPicture", widget);
    auto& pictureRect = picture.addComponent<RectLayout>();
    pictureRect.anchorMin = pictureRect.anchorMax = glm::vec2(0.0f, 0.5f);
    pictureRect.anchoredPosition = glm::vec2(45, 0);
    pictureRect.sizeDelta = glm::vec2(70, 70);
    ui->hudCoin = &picture;
    ui->scoreHudCenter = ObjectRef();  // the widget holds still: no shake moves the pixels read here
    const glm::vec2 onPicture = pictureRect.pivotPixel();
    const glm::vec2 onText = hudScore->object().getComponent<RectLayout>()->pivotPixel();
    ASSERT_GT(glm::distance(onPicture, onText), 40.0f) << "the fixture tells the two apart";

    pay(*pile, 3);
    run(1.0f);
    ASSERT_EQ(pile->moneys.size(), 3u);
    player->transform().setPosition(kPilePosition);
    frames(1);
    player->transform().setPosition(kAway);
    // A coin is gone in the step it arrives, so its flight is read from its last two places: a straight
    // line that must run on to the picture, from a place already nearer the picture than the amount.
    std::vector<ObjectRef> coins;
    std::vector<glm::vec2> before, last;
    for (int f = 0; f < 120; ++f) {
        noteCoins(coins);
        before.resize(coins.size());
        last.resize(coins.size());
        for (std::size_t i = 0; i < coins.size(); ++i) {
            // Once a coin is gone its two entries are left alone, so they keep its final two
            // places. Coins are only appended to the list, so index i stays with the same coin.
            if (!coins[i]) continue;
            before[i] = last[i];
            last[i] = coins[i]->getComponent<RectLayout>()->pivotPixel();
        }
        frames(1);
    }
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(alive(coins), 0);
    EXPECT_FLOAT_EQ(added(), 3.0f);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const glm::vec2 step = last[i] - before[i];
        ASSERT_GT(glm::length(step), 0.1f) << "coin " << i << " was flying";
        const glm::vec2 along = glm::normalize(step);
        const glm::vec2 toPicture = onPicture - last[i];
        // With a unit direction the cross product is the picture's distance in pixels from the
        // line of flight. For a direction of (1, 0) and an offset of (10, 0.3) it gives 0.3, which
        // passes.
        EXPECT_NEAR(along.x * toPicture.y - along.y * toPicture.x, 0.0f, 0.5f) << "coin " << i << " heads for the picture";
        // The dot product is the distance left along the flight; a negative value means overshoot,
        // and half a pixel of it is allowed.
        EXPECT_GT(glm::dot(along, toPicture), -0.5f) << "coin " << i << " has not passed it";
        EXPECT_LT(glm::distance(last[i], onPicture), glm::distance(last[i], onText)) << "coin " << i;
    }
}

}  // namespace
