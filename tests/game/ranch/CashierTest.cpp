// The cashier: the whole waiting line pays by the price table when the cowboy steps in, and is sent to
// the exit a moment later.

#include <array>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "MoneyWorld.h"
#include "engine/anim/StateMachine.h"
#include "game/core/Enums.h"
#include "game/ranch/CustomerController.h"

using namespace moneytest;
using game::CashierScript;
using game::CustomerController;
using game::Enums;

namespace {

// Customers here only wait and leave; their walking belongs to the queue's own tests.
constexpr const char* kWaitingGraph = R"({
  "parameters": [{"name": "goExit", "type": "trigger"}],
  "entry": "Waiting",
  "states": [{"name": "Waiting"}, {"name": "Leaving"}],
  "transitions": [{"from": "Waiting", "to": "Leaving", "conditions": [{"param": "goExit", "op": "set"}]}]
})";

class CashierTest : public MoneyWorld {
protected:
    void SetUp() override {
        MoneyWorld::SetUp();
        scene.system<StateGraphLibrary>().add("graphs/test_waiting_customer.json", kWaitingGraph);
    }

    // A customer standing on the line with an animal of `kind`, whose carry point is at `carry`.
    CustomerController& waiting(Enums kind, const glm::vec3& carry) {
        scene.beginBatch();
        SceneObject& root = scene.createObject("Customer");
        root.transform().setPosition(carry - glm::vec3(0, 1, 0));
        SceneObject& carryPos = scene.createObject("CarryPos", &root);
        carryPos.transform().setPosition(carry);
        SceneObject& body = scene.createObject("Body", &root);
        body.addComponent<StateMachine>("graphs/test_waiting_customer.json");
        auto& c = root.addComponent<CustomerController>();
        c.myAnimalType = kind;
        c.animalCarryPos = &carryPos;
        scene.endBatch();
        cashBox->ReachTheLine(&c);
        return c;
    }
    static bool left(const CustomerController& c) {
        return c.object().getComponentInChildren<StateMachine>()->currentState() == "Leaving";
    }
    // The carry point nearest to where a money object is now.
    static int nearest(const std::vector<glm::vec3>& carries, const glm::vec3& at) {
        int best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < carries.size(); ++i) {
            const float d = glm::distance(carries[i], at);
            if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
        }
        return best;
    }
};

TEST_F(CashierTest, TheWholeLinePaysByKindInOneFrameAndLeavesTogether) {
    // Far apart, so each money object can be told by where it starts its flight.
    const std::vector<glm::vec3> carries = {{-20, 1, -20}, {-20, 1, 20}, {20, 1, -20}, {20, 1, 20}};
    const std::array<Enums, 3> kinds = {Enums::Sheep, Enums::bear, Enums::kirpi};
    std::vector<CustomerController*> line;
    for (std::size_t i = 0; i < kinds.size(); ++i) line.push_back(&waiting(kinds[i], carries[i]));

    player->transform().setPosition({0, 0, 0});
    frames(1);
    const double entry = now();
    std::vector<int> paid(carries.size(), 0);
    std::vector<double> firstPaid(carries.size(), -1.0);
    std::size_t seen = 0;
    std::vector<double> leftAt(4, -1.0);
    double emptiedAt = -1.0;
    CustomerController* late = nullptr;
    for (int f = 0; f < 800; ++f) {
        // Each new money object has made one step of its flight, still close to where it was made.
        for (; seen < pile->moneys.size(); ++seen) {
            const int who = nearest(carries, pile->moneys[seen]->transform().position());
            paid[static_cast<std::size_t>(who)] += 1;
            if (firstPaid[static_cast<std::size_t>(who)] < 0) firstPaid[static_cast<std::size_t>(who)] = now() - entry;
        }
        for (std::size_t i = 0; i < line.size(); ++i)
            if (leftAt[i] < 0 && left(*line[i])) leftAt[i] = now() - entry;
        if (late && leftAt[3] < 0 && left(*late)) leftAt[3] = now() - entry;
        const auto onLine = [&](CustomerController* c) {
            for (const auto& w : cashBox->customerOnTheLine)
                if (w.get() == c) return true;
            return false;
        };
        if (emptiedAt < 0 && !onLine(line[0]) && !onLine(line[1]) && !onLine(line[2])) emptiedAt = now() - entry;
        // Someone reaches the line while the cashier is still sending the others away.
        if (!late && now() - entry >= 0.1) late = &waiting(Enums::Cow, carries[3]);
        frames(1);
    }

    EXPECT_EQ(paid[0], 15) << "a sheep";
    EXPECT_EQ(paid[1], 65) << "a bear";
    EXPECT_EQ(paid[2], 50) << "a kirpi";
    EXPECT_EQ(paid[3], 0) << "joined after the payments began: paid by the next visit only";
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(firstPaid[static_cast<std::size_t>(i)], 0.0) << "all payments start in the entry frame";
        EXPECT_EQ(line[static_cast<std::size_t>(i)]->exitPoint, exitPoint->ref());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(leftAt[static_cast<std::size_t>(i)], 0.22, kDt + 1e-6) << "everyone who paid is sent away";
    EXPECT_LT(leftAt[3], 0.0) << "the late one has not paid: it stays on the line, animal and all";
    EXPECT_EQ(late->exitPoint, ObjectRef()) << "the exit point is handed over only with a payment";
    EXPECT_NEAR(emptiedAt, 0.24, kDt + 1e-6) << "the paid ones leave the line";
    ASSERT_EQ(cashBox->customerOnTheLine.size(), 1u);
    EXPECT_EQ(cashBox->customerOnTheLine.front().get(), late);
    EXPECT_EQ(pile->moneys.size(), 130u);
    EXPECT_EQ(pile->moneyAmount, 50) << "the per-sale pile keeps the amount of the payment that started last";
}

TEST_F(CashierTest, OnlyThePlayerPaysAndAnEmptyLineStartsNothingButTheFirstVisitStillPointsAtThePile) {
    const ObjectRef cashBoxAnchor = cashBoxObject->ref();
    cashLine->pos1 = cashBoxAnchor;

    // Something else walking through the cashier: nothing happens.
    CustomerController& sheep = waiting(Enums::Sheep, {-20, 1, -20});
    SceneObject& stranger = scene.createObject("Hand");
    stranger.setTag("Untagged");
    stranger.transform().setPosition(kAway);
    stranger.addComponent<BoxVolume>();
    frames(1);
    stranger.transform().setPosition({0, 0, 0});
    run(0.5f);
    EXPECT_TRUE(pile->moneys.empty());
    EXPECT_FALSE(left(sheep));
    EXPECT_FALSE(store->has("cashbox_tut1"));
    EXPECT_EQ(cashLine->pos1, cashBoxAnchor);
    stranger.transform().setPosition(kAway);

    // The player pays for the one sheep; the first visit turns the guide line to the pile.
    player->transform().setPosition({0, 0, 0});
    run(0.5f);
    EXPECT_TRUE(left(sheep));
    EXPECT_TRUE(cashBox->customerOnTheLine.empty());
    EXPECT_EQ(store->getInt("cashbox_tut1", 0), 1);
    EXPECT_EQ(cashLine->pos1, pile->object().ref());

    // Back in while the pile is still filling, with nobody waiting: no payment, no second write.
    cashLine->pos1 = cashBoxAnchor;
    player->transform().setPosition(kAway);
    frames(2);
    player->transform().setPosition({0, 0, 0});
    run(3.0f);
    EXPECT_EQ(pile->moneys.size(), 15u);
    EXPECT_EQ(cashLine->pos1, cashBoxAnchor) << "the tutorial key is written once";
}

TEST_F(CashierTest, ThePriceTableGivesTheMoneyObjectsPerKindAndTenForAnythingElse) {
    const std::map<Enums, int> table = {
        {Enums::Sheep, 15},   {Enums::Cow, 25},     {Enums::Turkey, 20}, {Enums::Moose, 40},
        {Enums::GoldenAnimal, 20}, {Enums::Dalton, 25}, {Enums::kirpi, 50},  {Enums::antilop, 55},
        {Enums::bizon, 60},   {Enums::bear, 65},    {Enums::random, 10}, {static_cast<Enums>(11), 10},
        {static_cast<Enums>(-1), 10}};
    for (const auto& [kind, money] : table)
        EXPECT_EQ(CashierScript::AnimalTypeToMoneyAmount(kind), money) << static_cast<int>(kind);
}

}  // namespace
