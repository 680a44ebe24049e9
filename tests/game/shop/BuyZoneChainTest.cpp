// What a paid zone does: what it switches on, the next zone of the chain, the level, the grow
// animation and the keys with a meaning of their own; and how a bought chain replays itself at the
// next start.

#include <gtest/gtest.h>

#include "tests/game/shop/ShopWorld.h"

#include "engine/nav/NavAgent.h"
#include "engine/ui/Canvas.h"

namespace shoptest {
namespace {

using game::BuyAnywhereTrigger;
using game::SaveKeys;
using game::SavedProgress;

bool bought(const std::string& key) { return SavedProgress::has(SaveKeys::buyZone(key)); }

// Buys `z` with plenty of money; returns once the purchase is complete (its key written).
void buy(ShopRun& g, BuyAnywhereTrigger& z) {
    // Raises the balance to 100000 only when it is lower, so buying never takes money away
    // beforehand.
    g.balance(std::max(g.ui->inGameScore, 100000.0f));
    g.stepOn(z);
    g.framesUntil([&] { return bought(z.saveName); });
    // A failed ASSERT leaves only this helper; the calling test carries on and its own checks then
    // fail as well.
    ASSERT_TRUE(bought(z.saveName));
}

// Three zones in a row, each opening the next and taking the lock sign from where it stands.
struct Chain {
    // The index is the place in the chain: zone i shows pen i, and lock i stands where zone i is
    // still closed.
    BuyAnywhereTrigger* zones[3];
    SceneObject* locks[3];
    SceneObject* pens[3];
};
Chain layChain(ShopRun& g) {
    Chain c{};
    for (int i = 0; i < 3; ++i) {
        // The first zone is for sale from the start, so its lock sign is off while the other two
        // are on.
        c.locks[i] = &g.object("Lock" + std::to_string(i), i > 0);
        c.pens[i] = &g.object("Pen" + std::to_string(i), false);
    }
    // Built from last to first, because zone i needs the object of zone i + 1 for its link.
    for (int i = 2; i >= 0; --i) {
        c.zones[i] = &g.zone("chain" + std::to_string(i), 25, {8.0f * static_cast<float>(i), 0, 0}, i == 0, [&](auto& z) {
            z.placeActivate = c.pens[i];
            // The last zone has no successor, and its link fields keep their defaults.
            if (i < 2) {
                z.birSonrakiTrigger = &c.zones[i + 1]->object();
                z.birSonrakiKilit = c.locks[i + 1];
            }
        });
    }
    return c;
}

TEST_F(BuyZoneTest, APaidZoneOpensTheNextInTheSameFrameAndABoughtChainReplaysItselfAtTheNextStart) {
    {
        ShopRun& g = game();
        Chain c = layChain(g);
        g.frames(1);
        g.balance(1000.0f);
        for (int i = 0; i < 2; ++i) {
            BuyAnywhereTrigger& z = *c.zones[i];
            SceneObject& next = c.zones[i + 1]->object();
            g.stepOn(z);
            g.framesUntil([&] {
                // The check runs in each frame up to the purchase, so a successor that opens early
                // is caught, not only one that opens late.
                if (!bought(z.saveName)) {
                    EXPECT_FALSE(next.activeSelf());
                }
                return bought(z.saveName);
            });
            EXPECT_TRUE(next.activeSelf()) << "the next zone comes on in the frame of the purchase";
            EXPECT_FALSE(c.locks[i + 1]->activeSelf());
            EXPECT_TRUE(c.pens[i]->activeSelf());
            g.stepOff();
            // A bought pen zone hides 2.6 s after the sale, so 3 s is enough.
            g.run(3.0f);
            EXPECT_FALSE(z.object().activeSelf());
        }
        // A new player starts at level 2, and the two purchases add one each.
        EXPECT_EQ(g.stack->myLevel, 4);
    }

    start();
    ShopRun& g = game();
    // Counting starts before the zones are laid out, because a bought zone already acts while it
    // is being enabled.
    RaiseCount levelUps(game::Events::OnLevelUpgraded);
    // Money and level are taken before the replay so that any change made by it shows up at the
    // end.
    const float money = g.ui->inGameScore;
    const int level = g.stack->myLevel;
    const double t0 = g.now();
    Chain c = layChain(g);
    EXPECT_TRUE(c.pens[0]->activeSelf()) << "a bought zone repeats its effects as it is enabled";
    double on1 = -1, on2 = -1, off0 = -1, off1 = -1;
    for (int f = 0; f < 60; ++f) {
        g.frames(1);
        if (on1 < 0 && c.zones[1]->object().activeSelf()) on1 = g.now();
        if (on2 < 0 && c.zones[2]->object().activeSelf()) on2 = g.now();
        if (off0 < 0 && !c.zones[0]->object().activeSelf()) off0 = g.now();
        // Zone 1 also starts inactive, so its hiding is looked for only after it has been seen on.
        if (off1 < 0 && on1 >= 0 && !c.zones[1]->object().activeSelf()) off1 = g.now();
    }
    // Each zone opens its successor 0.1 s after it was enabled and hides 0.03 s later.
    EXPECT_GE(on1 - t0, 0.1 - 1e-6);
    EXPECT_LE(on1 - t0, 0.1 + kDt + 1e-6);
    EXPECT_GE(on2 - on1, 0.1 - 1e-6);
    EXPECT_LE(on2 - on1, 0.1 + kDt + 1e-6);
    EXPECT_NEAR(off0 - t0, 0.13, kDt + 1e-6);
    EXPECT_NEAR(off1 - on1, 0.13, kDt + 1e-6);
    EXPECT_TRUE(c.pens[0]->activeSelf());
    EXPECT_TRUE(c.pens[1]->activeSelf());
    // The replay stops at the first zone without a saved key, so its pen stays hidden.
    EXPECT_FALSE(c.pens[2]->activeSelf());
    EXPECT_FALSE(c.locks[1]->activeSelf());
    EXPECT_FALSE(c.locks[2]->activeSelf());
    EXPECT_TRUE(c.zones[2]->object().activeSelf()) << "the first zone still for sale is shown";
    EXPECT_EQ(c.zones[2]->moneyTxt->text, "25");
    EXPECT_EQ(levelUps.count, 0) << "no level is gained again";
    EXPECT_EQ(g.stack->myLevel, level);
    EXPECT_EQ(level, 4) << "the two levels bought last time";
    EXPECT_FLOAT_EQ(g.ui->inGameScore, money);
}

TEST_F(BuyZoneTest, EveryPurchaseGivesOneLevelButAHiredHandsOrTheSheriffPlacesAndEachHidesInItsOwnTime) {
    enum class Sells { Pen, Horse, Hand, Sheriff };
    // levels is the gain expected from the purchase, and hidesAfter the seconds from the sale
    // until the zone's object goes off; the horse zone hides in the frame of the sale.
    struct Case {
        Sells sells;
        int levels;
        double hidesAfter;
    };
    for (const Case c : {Case{Sells::Pen, 1, 2.6}, Case{Sells::Horse, 1, 0.0}, Case{Sells::Hand, 0, 1.6},
                         Case{Sells::Sheriff, 0, 1.6}}) {
        SCOPED_TRACE(static_cast<int>(c.sells));
        // All cases use the same key, so progress has to be cleared or the second case would find
        // its zone already bought.
        newPlayer();
        ShopRun& g = game();
        RaiseCount levelUps(game::Events::OnLevelUpgraded);
        SceneObject& yard = g.object("Yard");
        SceneObject& place = g.object("Place", false, &yard);
        auto& agent = yard.addComponent<NavAgent>();
        // The agent and the spawner start disabled, so finding one enabled later points to the
        // purchase.
        agent.setEnabled(false);
        auto& horseVolume = place.addComponent<BoxVolume>();
        SceneObject& horseBody = g.object("Body", true, &place);
        auto& horseMachine = horseBody.addComponent<StateMachine>(kTriggerGraphPath);
        SceneObject& jail = g.object("Jail", false);
        // Scaled to nothing so that its growth to full size can be measured for the sheriff case.
        jail.transform().setLocalScale(glm::vec3(0.0f));
        SceneObject& outlaws = g.object("Outlaws");
        auto& spawner = outlaws.addComponent<game::AnimalSpawner>();
        spawner.setEnabled(false);
        // Each case receives the same references and differs only in its flag, so the flag alone
        // has to decide which effects happen.
        BuyAnywhereTrigger& z = g.zone("zone", 25, {0, 0, 0}, true, [&](auto& zone) {
            zone.placeActivate = &place;
            zone.isHorse = c.sells == Sells::Horse;
            zone.isAIbuy = c.sells == Sells::Hand;
            zone.isSheriff = c.sells == Sells::Sheriff;
            zone.hapisAlan = &jail;
            zone.animaSpawner = &spawner;
            zone.levelUpAnimalImage = "cow-portrait";
        });
        g.frames(1);
        buy(g, z);
        const double soldAt = g.now();

        EXPECT_EQ(g.stack->myLevel, 2 + c.levels);
        EXPECT_EQ(levelUps.count, c.levels);
        EXPECT_EQ(SavedProgress::get(SaveKeys::gameLevel), 2 + c.levels);
        EXPECT_EQ(place.activeSelf(), c.sells != Sells::Sheriff) << "the sheriff place is shown by its jail";
        // The agent sits on the yard, the parent of the place, not on the place being activated.
        EXPECT_EQ(agent.enabled(), c.sells == Sells::Hand);
        EXPECT_EQ(horseVolume.isTrigger, c.sells == Sells::Horse);
        EXPECT_EQ(horseMachine.getTrigger("satinalindi"), c.sells == Sells::Horse);
        EXPECT_EQ(spawner.enabled(), c.sells == Sells::Sheriff);
        g.stepOff();
        g.framesUntil([&] { return !z.object().activeSelf(); }, 400);
        EXPECT_NEAR(g.now() - soldAt, c.hidesAfter, 3 * kDt);
        // Leaves the growing places time to reach full size before their scale is read.
        g.run(0.4f);
        EXPECT_FLOAT_EQ(jail.transform().localScale().x, c.sells == Sells::Sheriff ? 1.0f : 0.0f);
        EXPECT_EQ(place.transform().parent()->localScale(), glm::vec3(1.0f)) << "a grown parent ends full size";
    }
}

TEST_F(BuyZoneTest, TheBoughtPlaceGrowsAlongItsDepthThenTheZoneLosesItsCanvasesAndHides) {
    ShopRun& g = game();
    SceneObject& pen = g.object("Pen");
    // Three different values show which axis is animated and that the pen's own scale is restored,
    // not a scale of 1.
    pen.transform().setLocalScale({2.0f, 3.0f, 4.0f});
    SceneObject& fence = g.object("Fence", false, &pen);
    BuyAnywhereTrigger& z = g.zone("sheep_pen", 25, {0, 0, 0}, true, [&](auto& zone) { zone.placeActivate = &fence; });
    g.frames(1);
    buy(g, z);
    std::vector<Canvas*> canvases = z.object().getComponentsInChildren<Canvas>();
    ASSERT_EQ(canvases.size(), 2u);
    const glm::vec3 first = pen.transform().localScale();
    EXPECT_FLOAT_EQ(first.x, 2.0f);
    EXPECT_FLOAT_EQ(first.y, 3.0f);
    // Depth grows in proportion to time: a share of kDt / 0.2 of the full 4 after one frame.
    EXPECT_NEAR(first.z, 4.0f * kDt / 0.2f, 1e-4) << "from nothing, one frame of the 0.2 s in";
    float depth = first.z;
    int growing = 1;
    // The limit of 30 frames keeps a growth that never reaches full depth from hanging the test.
    while (pen.transform().localScale().z < 4.0f && growing < 30) {
        g.frames(1);
        EXPECT_GE(pen.transform().localScale().z, depth);
        depth = pen.transform().localScale().z;
        ++growing;
    }
    EXPECT_NEAR(growing, 12, 1);
    // Compared exactly, so the growth has to finish on the original scale itself and not merely
    // close to it.
    EXPECT_EQ(pen.transform().localScale(), glm::vec3(2.0f, 3.0f, 4.0f));
    g.frames(1);
    EXPECT_FALSE(canvases[0]->enabled());
    EXPECT_FALSE(canvases[1]->enabled());
    EXPECT_TRUE(z.object().activeSelf());
    const double hiddenCanvases = g.now();
    g.framesUntil([&] { return !z.object().activeSelf(); }, 400);
    // The 0.2 s of growth and these 2.4 s make up the 2.6 s after which a pen's zone hides.
    EXPECT_NEAR(g.now() - hiddenCanvases, 2.4, 2 * kDt);
}

// The effects come from the keys of the first level's zones, or from a named effect on a zone with a
// key of its own, as a later level's zones have.
TEST_F(BuyZoneTest, TheMooseZoneRevealsTheAuctionLockAndTheJailAndAnimal5ShowsTheSheriffPlace) {
    using game::ZoneEffect;
    // One way of reaching the same two effects: the first row by key alone, the second by the
    // effect field with keys that mean nothing themselves.
    struct Row {
        const char* mooseKey;
        ZoneEffect mooseEffect;
        const char* fifthKey;
        ZoneEffect fifthEffect;
    };
    const Row rows[] = {
        {"moose", ZoneEffect::none, "animal5", ZoneEffect::none},
        {"valleyMoose", ZoneEffect::moose, "valleyElk", ZoneEffect::animal5},
    };
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mooseKey);
        // Progress is kept between the rows, which does no harm because the second row uses keys
        // the first has not bought.
        if (!first) start();
        first = false;
        ShopRun& g = game();
        SceneObject& auctionLock = g.object("AuctionLock", false);
        SceneObject& jail = g.object("Jail", false);
        BuyAnywhereTrigger& moose = g.zone(row.mooseKey, 25, {0, 0, 0}, true, [&](auto& z) {
            z.effect = row.mooseEffect;
            z.auctionPlacekilit = &auctionLock;
            z.hapisAlan = &jail;
        });
        BuyAnywhereTrigger& fifth = g.zone(row.fifthKey, 25, {10, 0, 0}, true, [&](auto& z) { z.effect = row.fifthEffect; });
        g.frames(1);

        buy(g, moose);
        const double mooseAt = g.now();
        EXPECT_TRUE(auctionLock.activeSelf());
        EXPECT_TRUE(jail.activeSelf());
        // The auction camera comes up 0.5 s after the sale and goes back at 2.0 s, so it is held
        // for about 1.5 s.
        g.framesUntil([&] { return g.auctionRig->priority == 10; }, 200);
        EXPECT_NEAR(g.now() - mooseAt, 0.5, 2 * kDt);
        g.framesUntil([&] { return g.auctionRig->priority == 5; }, 200);
        EXPECT_NEAR(g.now() - mooseAt, 2.0, 3 * kDt);
        // The moose purchase must leave the sheriff's camera alone; it moves only for the second
        // zone.
        EXPECT_EQ(g.sheriffRig->priority, 5);

        // Leaves the first zone and lets a few frames pass before the player steps onto the next
        // one.
        g.stepOff();
        g.frames(3);
        buy(g, fifth);
        const double fifthAt = g.now();
        g.framesUntil([&] { return g.sheriffRig->priority == 10; }, 200);
        EXPECT_NEAR(g.now() - fifthAt, 0.5, 2 * kDt);

        // At the next start the moose zone shows both again, without the camera move.
        g.stepOff();
        start();
        ShopRun& again = game();
        SceneObject& lock2 = again.object("AuctionLock", false);
        SceneObject& jail2 = again.object("Jail", false);
        BuyAnywhereTrigger& moose2 = again.zone(row.mooseKey, 25, {0, 0, 0}, true, [&](auto& z) {
            z.effect = row.mooseEffect;
            z.auctionPlacekilit = &lock2;
            z.hapisAlan = &jail2;
        });
        // Checked without running a frame, so both objects have to be shown while the zone is
        // being enabled.
        EXPECT_TRUE(lock2.activeSelf());
        EXPECT_TRUE(jail2.activeSelf());
        // Covers the time in which the camera would have moved after a real purchase, and stops at
        // the first frame that shows a change.
        for (int f = 0; f < 150; ++f) {
            again.frames(1);
            ASSERT_EQ(again.auctionRig->priority, 5);
        }
        EXPECT_FALSE(moose2.object().activeSelf());
    }
}

TEST_F(BuyZoneTest, AZoneWithAKeyOfItsOwnAndNoNamedEffectHasNone) {
    ShopRun& g = game();
    SceneObject& auctionLock = g.object("AuctionLock", false);
    SceneObject& jail = g.object("Jail", false);
    // The key contains the word moose but is not the key that carries the effect, so a match on
    // part of the name would fail here.
    BuyAnywhereTrigger& z = g.zone("valleyMoose", 25, {0, 0, 0}, true, [&](auto& zone) {
        zone.auctionPlacekilit = &auctionLock;
        zone.hapisAlan = &jail;
    });
    g.frames(1);
    buy(g, z);
    // The camera move would begin 0.5 s after the sale, so one second is enough to notice it.
    g.run(1.0f);
    EXPECT_FALSE(auctionLock.activeSelf());
    EXPECT_FALSE(jail.activeSelf());
    EXPECT_EQ(g.auctionRig->priority, 5);
}

TEST_F(BuyZoneTest, TheAuctionOpenerTakesTheAuctionLockAwayAndShowsItsZone) {
    ShopRun& g = game();
    SceneObject& auctionLock = g.object("AuctionLock");
    SceneObject& auctionZone = g.object("AuctionZone", false);
    SceneObject& nextLock = g.object("NextLock");
    SceneObject& next = g.object("Next", false);
    BuyAnywhereTrigger& z = g.zone("bear", 25, {0, 0, 0}, true, [&](auto& zone) {
        // With this flag the auction lock is taken away, whereas the moose zone shows it. The
        // ordinary link to the next zone and its lock must work alongside.
        zone.isAuctionOpener = true;
        zone.auctionPlacekilit = &auctionLock;
        zone.auctionTrigger = &auctionZone;
        zone.birSonrakiTrigger = &next;
        zone.birSonrakiKilit = &nextLock;
    });
    g.frames(1);
    buy(g, z);
    EXPECT_FALSE(auctionLock.activeSelf());
    EXPECT_TRUE(auctionZone.activeSelf());
    EXPECT_TRUE(next.activeSelf());
    EXPECT_FALSE(nextLock.activeSelf());
}

TEST_F(BuyZoneTest, TheFirstTwoPensTakeTheirGuideLinesAwayWhenBoughtAndAgainAtEveryStart) {
    ShopRun& g = game();
    for (game::LinePositions* line : {g.sheepLine, g.turkeyLine}) line->object().setActive(true);
    BuyAnywhereTrigger& sheep = g.zone("sheep", 25);
    BuyAnywhereTrigger& cow = g.zone("cow", 25, {10, 0, 0});
    g.frames(1);
    // The cow zone is bought first as a control: a purchase that has nothing to do with the lines
    // must leave both on.
    buy(g, cow);
    EXPECT_TRUE(g.sheepLine->object().activeSelf());
    EXPECT_TRUE(g.turkeyLine->object().activeSelf());
    g.stepOff();
    g.frames(3);
    buy(g, sheep);
    EXPECT_FALSE(g.sheepLine->object().activeSelf());
    EXPECT_TRUE(g.turkeyLine->object().activeSelf());

    // Writing the key directly stands for a purchase in an earlier run, so only the restoring side
    // is tested from here on.
    SavedProgress::mark(SaveKeys::buyZone("turkey"));
    start();
    ShopRun& again = game();
    again.turkeyLine->object().setActive(true);
    again.zone("turkey", 25);
    // 0.05 s is before the 0.1 s delay and the line is still on; the next 0.1 s brings the total
    // to 0.15 s, after it.
    again.run(0.05f);
    EXPECT_TRUE(again.turkeyLine->object().activeSelf());
    again.run(0.1f);
    EXPECT_FALSE(again.turkeyLine->object().activeSelf()) << "0.1 s after the bought zone was enabled";

    // A later level's turkey zone, under a key of its own, does the same through its named effect.
    SavedProgress::mark(SaveKeys::buyZone("valleyTurkey"));
    start();
    ShopRun& later = game();
    later.turkeyLine->object().setActive(true);
    later.zone("valleyTurkey", 25, {0, 0, 0}, true, [](auto& z) { z.effect = game::ZoneEffect::turkey; });
    later.run(0.2f);
    EXPECT_FALSE(later.turkeyLine->object().activeSelf());
}

TEST_F(BuyZoneTest, ZonesWithMissingReferencesStillSellAndRestoreWithoutFailing) {
    ShopRun& g = game();
    SceneObject& anchor = g.object("Anchor");
    // Clears the label and both sliders that the template supplies, and leaves the template's own
    // price in place.
    BuyAnywhereTrigger& bare = g.zoneFrom<BuyAnywhereTrigger>("templates/shop/buy_zone.json", {0, 0, 0}, true, [](auto& z) {
        z.saveName = "bare";
        z.moneyTxt = {};
        z.slider = {};
        z.waitBeforeBuySlider = {};
    });
    // The horse zone gets no place, the sheriff zone neither jail nor spawner, and the hand zone a
    // place without a parent or an agent, so each purchase meets references it would otherwise
    // use.
    BuyAnywhereTrigger& horse = g.zone("horse", 25, {10, 0, 0}, true, [](auto& z) { z.isHorse = true; });
    BuyAnywhereTrigger& sheriff = g.zone("sheriff", 25, {20, 0, 0}, true, [](auto& z) { z.isSheriff = true; });
    BuyAnywhereTrigger& hand = g.zone("hand", 25, {30, 0, 0}, true, [&](auto& z) {
        z.isAIbuy = true;
        z.placeActivate = &anchor;
    });
    g.frames(1);
    for (BuyAnywhereTrigger* z : {&bare, &horse, &sheriff, &hand}) {
        buy(g, *z);
        g.stepOff();
        // Outlasts the slowest hiding time of 2.6 s.
        g.run(3.0f);
        EXPECT_FALSE(z->object().activeSelf()) << z->saveName;
    }
    start();
    ShopRun& again = game();
    // This time the hand zone has no place at all, so restoring has to cope with even less than
    // the purchase did.
    BuyAnywhereTrigger& hand2 = again.zone("hand", 25, {0, 0, 0}, true, [](auto& z) { z.isAIbuy = true; });
    // The sheriff zone is not checked afterwards; it is there so that its restore runs without its
    // references.
    again.zone("sheriff", 25, {10, 0, 0}, true, [](auto& z) { z.isSheriff = true; });
    again.run(0.5f);
    EXPECT_FALSE(hand2.object().activeSelf());
}

}  // namespace
}  // namespace shoptest
