// Customers and the cash-box queue, with the real components, the real customer and sheep templates and
// the real state graph, walking on a real walkable surface.

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "tests/game/PenKind.h"

#include "engine/anim/StateMachine.h"
#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/animals/AnimalController.h"
#include "game/core/GameManager.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"
#include "game/ranch/CustomerCreater.h"
#include "game/ranch/CustomerGoingToShopState.h"
#include "game/ranch/CustomerQueueUpdateState.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"

using namespace engine;
using game::CashBoxController;
using game::CustomerController;
using game::DropAnimalPlaceTrigger;
using game::Enums;

namespace {

constexpr float kDt = 1.0f / 60.0f;
const glm::vec3 kSpawn = game::CustomerCreater::SpawnPosition();
const glm::vec3 kExit{-16.0f, 0.0f, -34.0f};


// A yard of 60 x 60 m around the customers' spawn point: the bootstrap, the exit, and a cash box with
// four slots 1.5 m apart in a row toward -z from the front slot.
class CustomerTest : public gametest::GameWorld {
protected:
    CustomerTest() : GameWorld(kDt, 3) {}
    void SetUp() override {
        scene.beginBatch();
        manager = &scene.createObject("GameManager").addComponent<game::GameManager>();
        auto& ground = scene.createObject("Ground").addComponent<WalkableSurface>();
        ground.center = glm::vec3(-10, 0, -10);
        ground.size = glm::vec3(60, 0, 60);
        SceneObject& exit = scene.createObject("Exit");
        exit.setTag("exit");
        exit.transform().setPosition(kExit);
        SceneObject& box = scene.createObject("CashBox");
        box.transform().setPosition({0, 0, -20});
        cashBox = &box.addComponent<CashBoxController>();
        for (int i = 0; i < 4; ++i) {
            SceneObject& slot = scene.createObject("Slot", &box);
            slot.transform().setLocalPosition({0, 0, -1.5f * static_cast<float>(i)});
            cashBox->customerLineOrders.push_back(slot.ref());
        }
        scene.endBatch();
        scene.system<NavWorld>().build();
        frames(2);
    }

    // A pen of `kind` at `position`: a 4 x 4 m volume tagged "fench", with its customer spawner.
    DropAnimalPlaceTrigger& makePen(Enums kind, glm::vec3 position, std::vector<ObjectRef> waypoints = {}) {
        scene.beginBatch();
        SceneObject& pen = scene.createObject("Pen");
        pen.setTag("fench");
        pen.transform().setPosition(position);
        auto& volume = pen.addComponent<BoxVolume>();
        volume.center = glm::vec3(0, 1, 0);
        volume.size = glm::vec3(4, 2, 4);
        volume.isTrigger = true;
        auto& p = pen.addComponent<DropAnimalPlaceTrigger>();
        auto& creater = pen.addComponent<game::CustomerCreater>();
        creater.customerPrefab = TemplateRef{"templates/customer.json"};
        creater.fenchDestinationList = std::move(waypoints);
        scene.endBatch();
        gametest::setPenKind(p, kind);  // the kind is scene data, set as a scene file sets it
        return p;
    }
    SceneObject& point(glm::vec3 at) {
        SceneObject& o = scene.createObject("Waypoint");
        o.transform().setPosition(at);
        return o;
    }
    CustomerController& customer(glm::vec3 at, Enums kind = Enums::Sheep) {
        SceneObject* c = scene.instantiate(TemplateRef{"templates/customer.json"}, at);
        auto* controller = c->getComponent<CustomerController>();
        controller->myAnimalType = kind;
        return *controller;
    }
    // A customer who already holds its animal, walking as it does after its fourth waypoint: it heads
    // for the queue at once.
    CustomerController& buyer(glm::vec3 at) {
        CustomerController& c = customer(at);
        c.isBoughtAnimal = true;
        c.oneTime = false;
        c.Animator()->setBool("isWalking", true);
        return c;
    }
    std::vector<CustomerController*> customers() { return scene.findComponents<CustomerController>(); }
    static bool inside(const DropAnimalPlaceTrigger& pen, glm::vec3 p) {
        const glm::vec3 d = p - pen.transform().position();
        return std::abs(d.x) < 2.0f && std::abs(d.z) < 2.0f;
    }
    glm::vec3 slot(int i) { return cashBox->customerLineOrders[static_cast<std::size_t>(i)]->transform().position(); }
    static StateMachine& machineOf(const CustomerController& c) { return *c.Animator(); }

    game::GameManager* manager = nullptr;
    CashBoxController* cashBox = nullptr;
};

TEST_F(CustomerTest, TheTemplateIsAPersonWhoStartsDeafToPensAndCarriesInFrontOfTheChest) {
    CustomerController& c = customer(kSpawn);
    auto* agent = c.object().getComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(c.agent.get(), agent);
    EXPECT_NEAR(agent->speed, 3.5f, 0.01f);
    EXPECT_LT(agent->stoppingDistance, game::CustomerQueueUpdateState::SlotReached) << "it must get near enough to be done";
    auto* volume = c.object().getComponent<BoxVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->enabled());
    EXPECT_TRUE(volume->isTrigger);
    ASSERT_TRUE(c.animalCarryPos);
    const glm::vec3 carry = c.animalCarryPos->transform().localPosition();
    // Carried upside down with its feet at the point: high enough that the body hangs at the chest.
    EXPECT_GT(carry.y, 1.4f);
    EXPECT_LT(carry.y, 2.0f);
    EXPECT_GT(carry.z, 0.2f) << "in front: a customer faces +z";
    ASSERT_NE(c.Animator(), nullptr);
    EXPECT_NE(&c.Animator()->object(), &c.object()) << "the machine sits on a child";
    EXPECT_EQ(c.Animator()->currentPose(), "walk");
}

TEST_F(CustomerTest, ABatchLeavesThePenAtTheNextBeatAndSendsOneCustomerPerAnimalTwoSecondsApart) {
    SceneObject& waypoint = point({-10, 0, -20});
    DropAnimalPlaceTrigger& pen = makePen(Enums::Turkey, {-6, 0, -10}, {waypoint.ref()});
    const double start = now();  // the spawner looked at the empty pen as it was switched on
    run(1.0f);
    std::vector<ObjectRef> animals;
    for (int i = 0; i < 5; ++i) {
        animals.push_back(scene.createObject("Turkey").ref());
        pen.TakeIn(animals.back());
    }
    double emptied = -1.0;
    std::vector<CustomerController*> seen;
    std::vector<double> born;
    for (int f = 0; f < static_cast<int>(15.0f / kDt); ++f) {
        frames(1);
        if (emptied < 0 && pen.fenchAnimalList.empty()) {
            emptied = now() - start;
            EXPECT_EQ(pen.fenchAnimalListForCustomer, animals) << "promised, in the pen's order";
            EXPECT_TRUE(customers().empty()) << "the first customer comes 2 s after the beat";
        }
        for (CustomerController* c : customers()) {
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            born.push_back(now() - start);
            const glm::vec3 at = c->transform().position();
            EXPECT_NEAR(at.x, kSpawn.x, 0.1f);
            EXPECT_NEAR(at.z, kSpawn.z, 0.1f);
            EXPECT_EQ(c->myAnimalType, Enums::Turkey);
            EXPECT_EQ(c->fenchDestinations, std::vector<ObjectRef>{waypoint.ref()});
            EXPECT_EQ(c->transform().parent(), nullptr);
        }
    }
    EXPECT_NEAR(emptied, 3.0, 0.02) << "the first beat after the animals came in";
    ASSERT_EQ(born.size(), 5u);
    for (std::size_t i = 0; i < born.size(); ++i) EXPECT_NEAR(born[i], 5.0 + 2.0 * static_cast<double>(i), 0.02) << i;
    EXPECT_EQ(manager->customerCount, 5);

    // Nothing new in the pen: nobody else comes.
    run(7.0f);
    EXPECT_EQ(customers().size(), 5u);
    EXPECT_EQ(pen.fenchAnimalListForCustomer.size(), 5u);

    // Customers taken away before they reach the exit (a level load) leave the count with them: the
    // bootstrap outlives the level.
    for (CustomerController* c : customers()) scene.destroy(c->object());
    frames(1);
    EXPECT_EQ(manager->customerCount, 0);
}

TEST_F(CustomerTest, WithNineteenCustomersAboutNoBatchStartsAndTheAnimalsWaitInThePen) {
    DropAnimalPlaceTrigger& pen = makePen(Enums::Sheep, {-6, 0, -10});
    manager->customerCount = 19;
    for (int i = 0; i < 3; ++i) pen.TakeIn(scene.createObject("Sheep").ref());
    run(10.0f);
    EXPECT_EQ(pen.fenchAnimalList.size(), 3u);
    EXPECT_TRUE(pen.fenchAnimalListForCustomer.empty());
    EXPECT_TRUE(customers().empty());

    manager->customerCount = 18;  // at most 18 about: the next beat sends the whole batch
    run(3.0f);
    EXPECT_TRUE(pen.fenchAnimalList.empty());
    EXPECT_EQ(pen.fenchAnimalListForCustomer.size(), 3u);
    run(6.1f);
    EXPECT_EQ(customers().size(), 3u) << "the count only holds back the start of a batch, not its size";
    EXPECT_EQ(manager->customerCount, 21);
}

// The loop: the turkey pen, the sheep pen, and two points away from both. The first pass through both
// pens comes with the first three waypoints, deaf; the second, after the fourth, is heard.
TEST_F(CustomerTest, ACustomerTakesAnAnimalOnlyAfterItsFourthWaypointAndOnlyFromAPenOfItsKind) {
    DropAnimalPlaceTrigger& turkeyPen = makePen(Enums::Turkey, {-10, 0, -24});
    DropAnimalPlaceTrigger& sheepPen = makePen(Enums::Sheep, {-4, 0, -24});
    SceneObject* sheep = scene.instantiate(TemplateRef{"templates/animals/sheep.json"}, glm::vec3(-4, 0, -25));
    ASSERT_NE(sheep, nullptr);
    SceneObject& turkey = scene.createObject("Turkey");
    sheepPen.TakeIn(sheep->ref());
    turkeyPen.TakeIn(turkey.ref());
    sheepPen.PromiseNewAnimals();
    turkeyPen.PromiseNewAnimals();
    const std::vector<ObjectRef> loop = {point({-10, 0, -24}).ref(), point({-4, 0, -24}).ref(),
                                         point({-4, 0, -12}).ref(), point({-10, 0, -12}).ref()};
    CustomerController& c = customer(kSpawn, Enums::Sheep);
    c.fenchDestinations = loop;
    frames(1);
    auto* walk = machineOf(c).callback<game::CustomerGoingToShopState>();
    ASSERT_NE(walk, nullptr);
    auto* volume = c.object().getComponent<BoxVolume>();

    bool deafInSheepPen = false, heardInTurkeyPen = false;
    int boughtAt = -1;
    for (int f = 0; f < static_cast<int>(40.0f / kDt) && boughtAt < 0; ++f) {
        frames(1);
        const glm::vec3 at = c.transform().position();
        if (inside(sheepPen, at) && !volume->enabled()) {
            deafInSheepPen = true;
            EXPECT_LE(walk->cycleTime, 3);
            EXPECT_EQ(sheepPen.fenchAnimalListForCustomer.size(), 1u) << "taken while deaf";
        }
        if (inside(turkeyPen, at) && volume->enabled()) heardInTurkeyPen = true;
        EXPECT_EQ(turkeyPen.fenchAnimalListForCustomer.size(), 1u) << "a pen of another kind";
        if (c.isBoughtAnimal) boughtAt = walk->cycleTime;
        EXPECT_EQ(machineOf(c).currentPose(), "walk");
    }
    EXPECT_TRUE(deafInSheepPen) << "the loop must take it through the sheep pen before its fourth point";
    EXPECT_TRUE(heardInTurkeyPen) << "and through the turkey pen after it";
    EXPECT_GT(boughtAt, 3);
    EXPECT_FALSE(c.oneTime);
    EXPECT_EQ(c._animal_On_My_Hand, sheep->ref());
    EXPECT_TRUE(sheepPen.fenchAnimalListForCustomer.empty());

    // The sheep is frozen and lifted in front of the chest, and goes where the customer goes.
    run(0.4f);
    EXPECT_EQ(sheep->transform().parent(), &c.transform());
    EXPECT_LT(glm::distance(sheep->transform().position(), c.animalCarryPos->transform().position()), 0.01f);
    EXPECT_FALSE(sheep->getComponent<NavAgent>()->enabled());
    EXPECT_TRUE(sheep->getComponent<game::AnimalController>()->halatTopluluk->activeSelf());
    EXPECT_EQ(sheep->getComponent<StateMachine>()->currentState(), "Carried");
    EXPECT_FALSE(sheep->getComponent<StateMachine>()->getBool("isWalking"));

    // It carries it to the front slot of the empty queue and stands there, on the line.
    run(10.0f);
    EXPECT_EQ(machineOf(c).currentState(), "OnTheLine");
    EXPECT_EQ(machineOf(c).currentPose(), "idle");
    EXPECT_LT(glm::distance(c.transform().position(), slot(0)), 0.4f);
    ASSERT_EQ(cashBox->customerOnTheLine.size(), 1u);
    EXPECT_EQ(cashBox->customerOnTheLine[0].get(), &c);
    EXPECT_TRUE(c.isMoneyCollectable);
    EXPECT_LT(glm::distance(sheep->transform().position(), c.animalCarryPos->transform().position()), 0.01f);
}

TEST_F(CustomerTest, AnAuctionCustomerIsNotCountedAndTakesNothingFromAPen) {
    DropAnimalPlaceTrigger& pen = makePen(Enums::Sheep, {-4, 0, -24});
    SceneObject& sheep = scene.createObject("Sheep");
    pen.TakeIn(sheep.ref());
    pen.PromiseNewAnimals();
    CustomerController& c = customer({-10, 0, -24});
    c.isAuctionCustomer = true;
    c.fenchDestinations = {point({-4, 0, -24}).ref()};
    frames(1);
    c.OpenToPens();
    run(5.0f);
    EXPECT_EQ(manager->customerCount, 0);
    EXPECT_TRUE(c.oneTime);
    EXPECT_FALSE(c.isBoughtAnimal);
    EXPECT_EQ(pen.fenchAnimalListForCustomer.size(), 1u);
}

TEST_F(CustomerTest, WhenTheFrontLeavesEveryoneBehindMovesUpOneSlotAndIsDoneWithinSixtyNineCentimetres) {
    std::vector<CustomerController*> line;
    for (int i = 0; i < 3; ++i) line.push_back(&buyer({6.0f + 1.5f * static_cast<float>(i), 0, -26}));
    auto distanceToSlot = [&](std::size_t who, int s) { return glm::distance(line[who]->transform().position(), slot(s)); };
    run(8.0f);
    ASSERT_EQ(cashBox->customerOnTheLine.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cashBox->customerOnTheLine[i].get(), line[i]);
        EXPECT_EQ(cashBox->customerControllers[i].get(), line[i]);
        EXPECT_EQ(machineOf(*line[i]).currentState(), "OnTheLine") << i;
        EXPECT_LT(distanceToSlot(i, static_cast<int>(i)), 0.6f) << i;
    }
    EXPECT_EQ(manager->customerCount, 3);

    // Paid: the cashier sets the trigger on the front customer's machine.
    const ObjectRef front = line[0]->object().ref();
    line[0]->Animator()->setTrigger(CustomerController::GO_EXIT_TRIGGER_ANIM);
    frames(1);
    ASSERT_EQ(machineOf(*line[0]).currentState(), "GoExit");
    EXPECT_FALSE(machineOf(*line[0]).getBool("isQueueUpdated")) << "the leaver is not told";
    EXPECT_TRUE(machineOf(*line[1]).getBool("isQueueUpdated"));
    EXPECT_TRUE(machineOf(*line[2]).getBool("isQueueUpdated"));
    ASSERT_EQ(cashBox->customerControllers.size(), 2u);
    EXPECT_EQ(cashBox->customerControllers[0].get(), line[1]);
    EXPECT_EQ(manager->customerCount, 2) << "out of the count as it turns to the exit";

    // Each one behind walks up one slot; the flag clears near the new slot, not before.
    double clearedAfter[3] = {-1, -1, -1};
    float clearedAt[3] = {-1, -1, -1};
    glm::vec3 lastFront = line[0]->transform().position();
    const double paid = now();
    for (int f = 0; f < static_cast<int>(10.0f / kDt); ++f) {
        frames(1);
        for (std::size_t i = 1; i < 3; ++i) {
            if (clearedAfter[i] >= 0 || machineOf(*line[i]).getBool("isQueueUpdated")) continue;
            clearedAfter[i] = now() - paid;
            clearedAt[i] = distanceToSlot(i, static_cast<int>(i) - 1);
        }
        if (front) lastFront = front->transform().position();
    }
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_GT(clearedAfter[i], 0.2) << i << ": it walked the 1.5 m up first";
        EXPECT_LT(clearedAt[i], game::CustomerQueueUpdateState::SlotReached) << i;
        EXPECT_EQ(machineOf(*line[i]).currentState(), "OnTheLine") << i;
        EXPECT_LT(distanceToSlot(i, static_cast<int>(i) - 1), 0.6f) << i;
    }
    EXPECT_FALSE(front) << "gone at the exit";
    EXPECT_LT(glm::distance(lastFront, kExit), 1.1f);
    EXPECT_EQ(manager->customerCount, 2);
}

// Customers arrive at the line one after another; the guide line to the cash box shows when the
// third is there, once, unless an earlier run already showed it.
class CashBoxTutorialTest : public CustomerTest {
protected:
    void SetUp() override {
        CustomerTest::SetUp();
        scene.beginBatch();
        auto& tutorial = scene.createObject("Tutorial").addComponent<game::TutorialController>();
        guide = &scene.createObject("LR_CashboxShow");
        guide->setActive(false);
        guide->addComponent<LineRenderer>();
        tutorial.LR_CashboxShow = &guide->addComponent<game::LinePositions>();
        scene.endBatch();
    }
    // Sends four buyers 1.5 s apart; reports, for each line length reached, whether the key was
    // there and the guide line showed at that frame. The line is switched off again once it has shown.
    std::vector<std::pair<bool, bool>> sendFour() {
        std::vector<std::pair<bool, bool>> seen;
        const int every = static_cast<int>(1.5f / kDt);
        for (int f = 0; f < static_cast<int>(12.0f / kDt); ++f) {
            if (f % every == 0 && f / every < 4) buyer({8, 0, -26});
            frames(1);
            while (cashBox->customerOnTheLine.size() > seen.size()) {
                seen.emplace_back(store->has("cashbox_tut"), guide->activeSelf());
                guide->setActive(false);
            }
        }
        return seen;
    }
    SceneObject* guide = nullptr;
};

TEST_F(CashBoxTutorialTest, TheThirdCustomerOnTheLineWritesTheKeyAndShowsTheGuideLineOnce) {
    const auto seen = sendFour();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(false, false));
    EXPECT_EQ(seen[1], std::make_pair(false, false));
    EXPECT_EQ(seen[2], std::make_pair(true, true));
    EXPECT_EQ(seen[3], std::make_pair(true, false)) << "once only";
    EXPECT_EQ(store->getInt("cashbox_tut"), 1);
}

TEST_F(CashBoxTutorialTest, AKeyFromAnEarlierRunKeepsTheGuideLineHidden) {
    store->setInt("cashbox_tut", 1);
    const auto seen = sendFour();
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& s : seen) EXPECT_FALSE(s.second);
}

}  // namespace
