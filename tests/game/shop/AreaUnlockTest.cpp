// The two places opened by zones of their own: the auction area (curtain, special animal, guide line)
// and the level expansion (wall, rocks, smoke, camera, new zones), bought and restored.

#include <gtest/gtest.h>

#include "tests/game/shop/ShopWorld.h"

#include "game/animals/AnimalController.h"

namespace shoptest {
namespace {

using game::BuyAuctionAreae;
using game::BuyExpandArea;
using game::ExpandGame;
using game::SaveKeys;
using game::SavedProgress;

constexpr const char* kAnimal = "templates/animals/golden.json";

// The auction place as a level lays it out: its interface hidden, its curtain, and the zone.
struct AuctionPlace {
    SceneObject* placeUi = nullptr;
    StateMachine* curtain = nullptr;
    BuyAuctionAreae* zone = nullptr;
};
// Builds the place in the state a level has before purchase. It is called again after a restart,
// when the same saveName makes the zone come up as already bought.
AuctionPlace layAuction(ShopRun& g) {
    AuctionPlace a;
    a.placeUi = &g.object("AuctionUi", false);
    a.curtain = &g.object("Curtain").addComponent<StateMachine>(kTriggerGraphPath);
    // The fields are filled in by the callback before the zone is enabled. A bought zone looks
    // itself up by saveName at that moment, so a name set later would leave it for sale.
    a.zone = &g.zoneFrom<BuyAuctionAreae>("templates/shop/auction_zone.json", {0, 0, 0}, true, [&](auto& z) {
        z.MoneyForBuy = 40;
        z.saveName = "auctionArea";
        z.placeUi = a.placeUi;
        z.perdeAnim = a.curtain;
        // The reference begins as a path only, so the library has to resolve it before the zone
        // receives it.
        TemplateRef animal{kAnimal};
        g.assets.library->resolveTemplate(animal);
        z.animalBukelemon = animal;
    });
    return a;
}

// Collects the animals of the whole scene, so the counts in the tests hold only while the test
// world brings none of its own.
std::vector<SceneObject*> loose(ShopRun& g) {
    std::vector<SceneObject*> out;
    for (game::AnimalController* a : g.scene.findComponents<game::AnimalController>(true)) out.push_back(&a->object());
    return out;
}

TEST_F(BuyZoneTest, TheAuctionAreaOpensItsCurtainAndLetsOneAnimalLooseAtASpawnPoint) {
    ShopRun& g = game();
    AuctionPlace a = layAuction(g);
    g.frames(1);
    EXPECT_EQ(a.zone->moneyTxt->text, "40");
    g.balance(100.0f);
    g.stepOn(*a.zone);
    // The zone hiding itself marks the end of the purchase; 300 frames limit the wait if that
    // never happens.
    g.framesUntil([&] { return !a.zone->object().activeSelf(); }, 300);

    EXPECT_TRUE(SavedProgress::has(SaveKeys::buyZone("auctionArea")));
    // 100 less the price of 40.
    EXPECT_FLOAT_EQ(g.ui->inGameScore, 60.0f);
    EXPECT_TRUE(a.placeUi->activeSelf());
    EXPECT_TRUE(a.curtain->getTrigger("acil"));
    const std::vector<SceneObject*> animals = loose(g);
    ASSERT_EQ(animals.size(), 1u);
    SceneObject& animal = *animals.front();
    EXPECT_EQ(animal.transform().parent(), nullptr) << "at the scene's top level";
    // The spawn point is not fixed, so a match with one of the collected points is enough.
    bool atSpawnPoint = false;
    for (const ObjectRef& p : game::GameManager::Instance->spawnPositions)
        atSpawnPoint |= glm::distance(p->transform().position(), animal.transform().position()) < 1e-4f;
    EXPECT_TRUE(atSpawnPoint);
    // First time: the guide line leads to the new animal, with the door's, and the others are hidden.
    EXPECT_EQ(g.animalLine->pos1.get(), &animal);
    EXPECT_TRUE(g.animalLine->object().activeSelf());
    EXPECT_TRUE(g.doorLine->object().activeSelf());
    // Whether a line's object is active and whether the line is drawn are separate states, so both
    // are checked for each line.
    EXPECT_FALSE(g.animalLine->drawn());
    EXPECT_TRUE(g.doorLine->drawn());

    // The next start shows the place and plays the curtain again, without a second animal.
    start();
    ShopRun& again = game();
    AuctionPlace b = layAuction(again);
    EXPECT_FALSE(b.zone->object().activeSelf()) << "hidden as soon as it is enabled";
    EXPECT_TRUE(b.placeUi->activeSelf());
    EXPECT_TRUE(b.curtain->getTrigger("acil"));
    // Leaves time for a delayed animal to appear before the scene is declared empty.
    again.run(2.0f);
    EXPECT_TRUE(loose(again).empty());
}

TEST_F(BuyZoneTest, OnceTheGoldenAnimalTutorialIsDoneTheAuctionAreaLeavesTheGuideLinesAlone) {
    // Marked before the run is fetched and the zone laid out, so the zone meets the tutorial as
    // already finished.
    SavedProgress::mark(SaveKeys::GoldenAnimalTutorial);
    ShopRun& g = game();
    ObjectRef before = g.animalLine->pos1;
    AuctionPlace a = layAuction(g);
    g.frames(1);
    g.balance(100.0f);
    g.stepOn(*a.zone);
    g.framesUntil([&] { return !a.zone->object().activeSelf(); }, 300);
    EXPECT_EQ(loose(g).size(), 1u);
    // The line still points where it did before the purchase, whereas in the first-time case it is
    // redirected to the new animal.
    EXPECT_EQ(g.animalLine->pos1, before);
    EXPECT_FALSE(g.animalLine->object().activeSelf());
    EXPECT_FALSE(g.doorLine->object().activeSelf());
    EXPECT_TRUE(g.animalLine->drawn());
}

// The expansion as a level lays it out: the wall and rocks under turned parents (their moves are in
// their own parents' space), smoke on each side, the new ground's zones, the lock sign, and its zone.
struct Expansion {
    SceneObject* wall = nullptr;
    SceneObject* rocks = nullptr;
    std::vector<SceneObject*> smokeLeft, smokeRight, buyable;
    SceneObject* lock = nullptr;
    ExpandGame* game = nullptr;
    BuyExpandArea* zone = nullptr;
};
const glm::vec3 kWallAt{4.0f, 0.0f, 2.0f};
const glm::vec3 kRocksAt{-3.0f, 0.0f, 7.0f};

// The parents are turned so that a slide made in world space would end in the wrong place. Under
// the 180 degree parent, for example, the rocks' local (-3, 0, 7) is (3, 0, -7) in the world.
Expansion layExpansion(ShopRun& g) {
    Expansion e;
    g.scene.beginBatch();
    SceneObject& left = g.scene.createObject("LeftSide");
    left.transform().setLocalEulerAngles({0, 90, 0});
    SceneObject& right = g.scene.createObject("RightSide");
    right.transform().setLocalEulerAngles({0, 180, 0});
    e.wall = &g.scene.createObject("Wall", &left);
    e.wall->transform().setLocalPosition(kWallAt);
    e.rocks = &g.scene.createObject("Rocks", &right);
    e.rocks->transform().setLocalPosition(kRocksAt);
    for (int i = 0; i < 2; ++i) e.smokeLeft.push_back(&g.scene.createObject("SmokeL" + std::to_string(i)));
    e.smokeRight.push_back(&g.scene.createObject("SmokeR"));
    for (int i = 0; i < 2; ++i) e.buyable.push_back(&g.scene.createObject("NewGround" + std::to_string(i)));
    // Smoke and new ground start hidden; a later sight of them active can then only come from the
    // expansion.
    for (auto* list : {&e.smokeLeft, &e.smokeRight, &e.buyable})
        for (SceneObject* o : *list) o->setActive(false);
    e.lock = &g.scene.createObject("ExpandLock");
    e.game = &g.scene.createObject("Expansion").addComponent<ExpandGame>();
    e.game->expandWall = e.wall;
    e.game->expandRocks = e.rocks;
    for (SceneObject* o : e.smokeLeft) e.game->vfxSmoke.emplace_back(o);
    for (SceneObject* o : e.smokeRight) e.game->vfxSmokeRight.emplace_back(o);
    for (SceneObject* o : e.buyable) e.game->buyableArea.emplace_back(o);
    e.game->kilitUi = e.lock;
    // Made after the ExpandGame has all its references, because a zone that is already bought acts
    // as soon as it is enabled.
    e.zone = &g.zoneFrom<BuyExpandArea>("templates/shop/expand_zone.json", {0, 0, 0}, true, [](auto& z) {
        z.MoneyForBuy = 30;
        z.saveName = "expandZone";
    });
    g.scene.endBatch();
    return e;
}

// With on set to false this asks whether all objects are off, which is not the opposite of all
// being on: a half-switched list fails both. An empty list passes either way.
bool allOn(const std::vector<SceneObject*>& objects, bool on) {
    for (SceneObject* o : objects)
        if (o->activeSelf() != on) return false;
    return true;
}

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(BuyZoneTest, TheExpansionSlidesTheWallThenTheRocksUnderSmokeAndCameraAndOpensTheNewGround) {
    ShopRun& g = game();
    Expansion e = layExpansion(g);
    EXPECT_EQ(ExpandGame::instance, e.game);
    g.frames(1);
    g.balance(100.0f);
    g.stepOn(*e.zone);
    g.framesUntil([&] { return !e.zone->object().activeSelf(); }, 300);
    EXPECT_TRUE(SavedProgress::has(SaveKeys::buyZone("expandZone")));
    EXPECT_TRUE(SavedProgress::has(SaveKeys::saveexpand)) << "written first, so a restart mid-show comes back open";
    // Time zero is the frame in which the zone has hidden, and the timings below count from there.
    const double t0 = g.now();

    // -1 stands for not seen yet. Each moment is recorded once, in the first frame where its
    // condition holds, so an event that never happens fails its timing check.
    double leftCamera = -1, wallMoves = -1, wallLands = -1, leftSmokeOff = -1, opened = -1, rightCamera = -1,
           rocksLand = -1, rightSmokeOff = -1, leftCameraBack = -1;
    bool smokeWhileWall = true;
    for (int f = 0; f < 400; ++f) {
        g.frames(1);
        const double t = g.now() - t0;
        // A camera rig is in use at priority 10 and back at rest at 5.
        if (leftCamera < 0 && g.leftRig->priority == 10) leftCamera = t;
        if (leftCamera >= 0 && leftCameraBack < 0 && g.leftRig->priority == 5) leftCameraBack = t;
        // An exact comparison is right here, since the first small step away from the start is
        // what counts.
        if (wallMoves < 0 && e.wall->transform().localPosition() != kWallAt) {
            wallMoves = t;
            EXPECT_FALSE(e.lock->activeSelf());
        }
        if (wallMoves >= 0 && wallLands < 0) {
            smokeWhileWall &= allOn(e.smokeLeft, true);
            // Testing with <= works because the wall slides towards smaller x; the 1e-3 absorbs
            // rounding at the end of the slide.
            if (e.wall->transform().localPosition().x <= kWallAt.x + ExpandGame::kWallShift.x + 1e-3f) wallLands = t;
        }
        // The smoke is also off before the show begins, so this waits for the wall to land before
        // it takes off as meaning finished.
        if (wallLands >= 0 && leftSmokeOff < 0 && allOn(e.smokeLeft, false)) leftSmokeOff = t;
        if (opened < 0 && allOn(e.buyable, true)) opened = t;
        if (rightCamera < 0 && g.rightRig->priority == 10) {
            rightCamera = t;
            EXPECT_TRUE(allOn(e.smokeRight, true));
        }
        if (rocksLand < 0 && e.rocks->transform().localPosition().z <= kRocksAt.z + ExpandGame::kRocksShift.z + 1e-3f)
            rocksLand = t;
        if (rocksLand >= 0 && rightSmokeOff < 0 && allOn(e.smokeRight, false)) rightSmokeOff = t;
    }
    // Two frames, plus a little for rounding in the summed time. Later events get a multiple of
    // it, because each wait in the sequence can end up to a frame late and the delays add up.
    const double tol = 2 * kDt + 1e-6;
    EXPECT_NEAR(leftCamera, 0.1, tol);
    // The left camera holds from 0.1 s to about 3.7 s, so it is still raised when the right one
    // joins at about 2.25 s.
    EXPECT_NEAR(leftCameraBack - leftCamera, 3.6, tol);
    EXPECT_NEAR(wallMoves, 0.15, tol);
    // The wall is first seen moving after one frame of sliding, so one frame less than 2 s
    // remains.
    EXPECT_NEAR(wallLands - wallMoves, 2.0 - kDt, tol) << "lands in the frame 2 s of sliding is reached";
    EXPECT_TRUE(smokeWhileWall);
    EXPECT_NEAR(leftSmokeOff, 2.2, 2 * tol);
    // Both values come from the same frame's clock reading, so they can be compared exactly.
    EXPECT_EQ(opened, leftSmokeOff) << "the new ground opens as the left smoke goes";
    EXPECT_NEAR(rightCamera, 2.25, 2 * tol);
    EXPECT_NEAR(rocksLand - rightCamera, 2.0 - kDt, tol);
    EXPECT_NEAR(rightSmokeOff, 4.7, 3 * tol) << "about 4.7 s from the purchase to the end";
    expectNear(e.wall->transform().localPosition(), kWallAt + ExpandGame::kWallShift);
    expectNear(e.rocks->transform().localPosition(), kRocksAt + ExpandGame::kRocksShift);

    // Asked again (a second zone, a repeated call): nothing moves a second time.
    e.game->ExpandLeftAreaS();
    // Longer than the whole show of about 4.7 s, so a repeated slide would have finished and be
    // visible in the positions.
    g.run(5.0f);
    expectNear(e.wall->transform().localPosition(), kWallAt + ExpandGame::kWallShift);
    expectNear(e.rocks->transform().localPosition(), kRocksAt + ExpandGame::kRocksShift);
}

TEST_F(BuyZoneTest, AfterARestartTheExpansionIsOpenAtOnceWithoutSmokeOrCameraMoves) {
    {
        ShopRun& g = game();
        Expansion e = layExpansion(g);
        g.frames(1);
        g.balance(100.0f);
        g.stepOn(*e.zone);
        g.framesUntil([&] { return !e.zone->object().activeSelf(); }, 300);
        // The wall starts at 0.15 s and slides for 2 s, so the run stops with it well short of its
        // end position.
        g.run(0.5f);  // a restart in the middle of the show
    }
    start();
    ShopRun& g = game();
    Expansion e = layExpansion(g);
    EXPECT_FALSE(e.zone->object().activeSelf()) << "the expansion zone hides as it is enabled";
    g.frames(1);
    // One frame is enough only if the final positions are set directly instead of being slid to.
    expectNear(e.wall->transform().localPosition(), kWallAt + ExpandGame::kWallShift);
    expectNear(e.rocks->transform().localPosition(), kRocksAt + ExpandGame::kRocksShift);
    EXPECT_FALSE(e.lock->activeSelf());
    EXPECT_TRUE(allOn(e.buyable, true));
    // Watches frame by frame, since a brief puff of smoke or camera change would be missed by a
    // single check at the end.
    for (int f = 0; f < 400; ++f) {
        g.frames(1);
        ASSERT_TRUE(allOn(e.smokeLeft, false));
        ASSERT_TRUE(allOn(e.smokeRight, false));
        ASSERT_EQ(g.leftRig->priority, 5);
        ASSERT_EQ(g.rightRig->priority, 5);
    }
    expectNear(e.wall->transform().localPosition(), kWallAt + ExpandGame::kWallShift);
}

}  // namespace
}  // namespace shoptest
