// The cash-box world of the money tests with hired hands from the shipped template: a hand is made
// switched off, as the level holds him until his zone is bought, and customers can be put on the line.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/game/ranch/MoneyWorld.h"

#include "engine/anim/StateMachine.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Enums.h"
#include "game/ranch/CustomerController.h"
#include "game/shop/HireMeBuy.h"
#include "game/shop/HireMeController.h"

namespace handtest {

using namespace engine;
using namespace moneytest;

// Customers here only wait and leave; their walking belongs to the queue's own tests.
constexpr const char* kWaitingGraph = R"({
  "parameters": [{"name": "goExit", "type": "trigger"}],
  "entry": "Waiting",
  "states": [{"name": "Waiting"}, {"name": "Leaving"}],
  "transitions": [{"from": "Waiting", "to": "Leaving", "conditions": [{"param": "goExit", "op": "set"}]}]
})";

// One hand from templates/shop/hired_hand.json and the parts the tests look at.
struct Hand {
    SceneObject* root = nullptr;
    SceneObject* sign = nullptr;
    SceneObject* touch = nullptr;
    StateMachine* machine = nullptr;
    NavAgent* agent = nullptr;
    game::HireMeBuy* buy = nullptr;
    game::HireMeController* controller = nullptr;
};

class HiredHandWorld : public MoneyWorld {
protected:
    void SetUp() override {
        MoneyWorld::SetUp();
        scene.system<StateGraphLibrary>().add("graphs/test_waiting_customer.json", kWaitingGraph);
    }

    // A hand standing at `at`, switched off, heading for `cashBox` once hired.
    Hand makeHand(const glm::vec3& at, SceneObject* cashBox, const std::string& name = "HiredHand") {
        SceneObject* root = scene.instantiate(templateAt("templates/shop/hired_hand.json"), at, glm::quat(1, 0, 0, 0));
        EXPECT_NE(root, nullptr);
        root->setName(name);
        Hand h;
        h.root = root;
        h.sign = scene.find(name + "/Sign");
        h.touch = scene.find(name + "/Touch");
        h.machine = scene.find(name + "/Body")->getComponent<StateMachine>();
        h.agent = root->getComponent<NavAgent>();
        h.buy = h.touch->getComponent<game::HireMeBuy>();
        h.controller = root->getComponent<game::HireMeController>();
        h.controller->cashboxTransform = cashBox;
        return h;
    }
    // What buying his zone does: the hand and his agent are switched on.
    static void buy(const Hand& h) {
        h.root->setActive(true);
        h.agent->setEnabled(true);
    }
    // A customer standing on the line with an animal of `kind`.
    game::CustomerController& waiting(game::Enums kind, const glm::vec3& carry) {
        scene.beginBatch();
        SceneObject& root = scene.createObject("Customer");
        root.transform().setPosition(carry - glm::vec3(0, 1, 0));
        SceneObject& body = scene.createObject("Body", &root);
        body.addComponent<StateMachine>("graphs/test_waiting_customer.json");
        auto& c = root.addComponent<game::CustomerController>();
        c.myAnimalType = kind;
        scene.endBatch();
        cashBox->ReachTheLine(&c);
        return c;
    }
    static bool paid(const game::CustomerController& c) { return static_cast<bool>(c.exitPoint); }
};

}  // namespace handtest
