// The cash box's two lists and the verbs through which customers and the cashier change them; the
// walking that goes with them belongs to the customers' own tests.

#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CustomerController.h"

using namespace engine;
using game::CashBoxController;
using game::CustomerController;

namespace {

// Drives the cash box's verbs directly and checks the two lists they change. The fixture builds
// one box with four slots and four customers in a batch, then runs a frame before a test touches
// either list. Each test calls the joining and leaving verbs in a set order and compares the
// lists, copied out as plain pointers, with the customers it expects.
class CashBoxQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.beginBatch();
        box = &scene.createObject("CashBox").addComponent<CashBoxController>();
        for (int i = 0; i < 4; ++i) box->customerLineOrders.push_back(scene.createObject("Slot").ref());
        for (CustomerController*& c : people) c = &scene.createObject("Customer").addComponent<CustomerController>();
        scene.endBatch();
        scene.frame(0.02f);  // the cash box starts with both lists empty
    }
    // Keeps the list's order, so a comparison checks who is queued and in which place.
    std::vector<CustomerController*> queue() const {
        std::vector<CustomerController*> out;
        for (const Ref<CustomerController>& c : box->customerControllers) out.push_back(c.get());
        return out;
    }
    std::vector<CustomerController*> line() const {
        std::vector<CustomerController*> out;
        for (const Ref<CustomerController>& c : box->customerOnTheLine) out.push_back(c.get());
        return out;
    }

    Scene scene;
    CashBoxController* box = nullptr;
    CustomerController* people[4] = {};
};

TEST_F(CashBoxQueueTest, JoiningTakesTheNextPlaceAndALeaverClosesTheGapBehindIt) {
    auto& [a, b, c, d] = people;
    EXPECT_EQ(box->JoinQueue(a), 0);
    EXPECT_EQ(box->JoinQueue(b), 1);
    EXPECT_EQ(box->JoinQueue(c), 2);

    box->LeaveQueue(b);
    EXPECT_EQ(queue(), (std::vector<CustomerController*>{a, c}));
    // Places count from 0 and follow the list: with b gone from {a, b, c}, c drops from 2 to 1,
    // and a customer not queued gets -1.
    EXPECT_EQ(box->OrderOf(c), 1) << "the one behind moves up to the leaver's slot";
    EXPECT_EQ(box->LineSlot(box->OrderOf(c)), box->customerLineOrders[1]);
    EXPECT_EQ(box->OrderOf(b), -1);

    box->LeaveQueue(b);  // gone already
    box->LeaveQueue(d);  // never joined
    EXPECT_EQ(queue(), (std::vector<CustomerController*>{a, c}));
    EXPECT_EQ(box->JoinQueue(d), 2) << "a newcomer goes behind everyone still there";

    box->LeaveQueue(a);
    EXPECT_EQ(box->OrderOf(c), 0);
    EXPECT_EQ(box->OrderOf(d), 1);
}

TEST_F(CashBoxQueueTest, PaidCustomersLeaveTheLineAndThoseWhoCameMeanwhileWaitOnInTheirOrder) {
    auto& [a, b, c, d] = people;
    EXPECT_EQ(box->ReachTheLine(a), 1u);
    EXPECT_EQ(box->ReachTheLine(b), 2u);
    // Fixed before c and d arrive, so leaving must go by identity; emptying the whole line would
    // lose c.
    const std::vector<Ref<CustomerController>> paid = {a, b};
    EXPECT_EQ(box->ReachTheLine(c), 3u);  // came while the two were paying
    EXPECT_EQ(box->ReachTheLine(d), 4u);
    // d is destroyed while still on the line and is not among the paid.
    scene.destroy(d->object());
    scene.frame(0.02f);

    box->LeaveTheLine(paid);
    EXPECT_EQ(line(), (std::vector<CustomerController*>{c})) << "the paid go, and so does anyone gone";
    // The result is the line's length including the newcomer, not a place from 0: c and a make 2,
    // and a leftover entry for d would make it 3.
    EXPECT_EQ(box->ReachTheLine(a), 2u) << "the next to arrive waits behind the one left";
}

}  // namespace
