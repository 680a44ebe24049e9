// A small world for the cash box and the money piles: the real templates, a main camera over the
// yard, a HUD with the money text and its widget under an interface layer, a cowboy, a cash box with
// its cashier and its pile, and the tutorial's two guide lines these touch.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/camera/Camera.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/BoxVolume.h"
#include "engine/platform/Vibration.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CashierScript.h"
#include "game/ranch/MoneyManager.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace moneytest {

using namespace engine;

constexpr float kDt = 0.01f;
// Where the pile's cursor starts, in the pile's own space, and where the pile stands: turned a quarter
// round, so that the grid's local axes are not the world's.
const glm::vec3 kCursorStart{-0.5f, 0.05f, -0.4f};
const glm::vec3 kPilePosition{6.0f, 0.0f, -3.0f};
const glm::vec3 kAway{-30.0f, 0.0f, 30.0f};

class MoneyWorld : public gametest::GameWorld {
protected:
    MoneyWorld() : GameWorld(kDt) {}
    void SetUp() override {
        scene.beginBatch();
        SceneObject& camera = scene.createObject("MainCamera");
        camera.transform().setPosition({18, 20, 0});
        camera.transform().lookAt({0, 0, 0});
        camera.addComponent<Camera>().isMain = true;

        // The interface layer: the money text sits inside the money widget, the coins' parent.
        SceneObject& layer = scene.createObject("Interface");
        SceneObject& hud = scene.createObject("Hud", &layer);
        hud.addComponent<Canvas>();
        widget = &scene.createObject("ScoreCenter", &hud);
        auto& widgetRect = widget->addComponent<RectLayout>();
        widgetRect.anchorMin = widgetRect.anchorMax = glm::vec2(1, 1);
        widgetRect.pivot = glm::vec2(1, 1);
        widgetRect.anchoredPosition = glm::vec2(-40, -60);
        widgetRect.sizeDelta = glm::vec2(300, 90);
        SceneObject& text = scene.createObject("Score", widget);
        text.addComponent<RectLayout>().sizeDelta = glm::vec2(200, 80);
        hudScore = &text.addComponent<Label>();
        ui = &layer.addComponent<game::UIManager>();
        ui->hudScore = hudScore;
        ui->scoreHudCenter = widget;

        tutorial = &scene.createObject("Tutorial").addComponent<game::TutorialController>();
        cashLine = &guideLine("LR_CashboxShow");
        turkeyLine = &guideLine("LR_turkeyBase");
        tutorial->LR_CashboxShow = cashLine;
        tutorial->LR_turkeyBase = turkeyLine;

        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        player->transform().setPosition(kAway);
        player->addComponent<BoxVolume>().size = glm::vec3(0.6f, 2.0f, 0.6f);

        cashBoxObject = &scene.createObject("CashBox");
        cashBox = &cashBoxObject->addComponent<game::CashBoxController>();
        SceneObject& cashierObject = scene.createObject("Cashier", cashBoxObject);
        cashierObject.transform().setLocalPosition({0, 0, 0});
        auto& cashierVolume = cashierObject.addComponent<BoxVolume>();
        cashierVolume.size = glm::vec3(2, 2, 2);
        cashierVolume.isTrigger = true;
        exitPoint = &scene.createObject("ExitPoint");
        exitPoint->transform().setPosition({-16, 0, -34});
        cashier = &cashierObject.addComponent<game::CashierScript>();
        cashier->exitPoint = exitPoint;
        pile = &makePile(*cashBoxObject, false, 0);
        cashier->moneyManager = pile;
        scene.endBatch();
        frames(1);
        startingBalance = ui->inGameScore;
    }
    // A money pile under `parent`: a trigger over the area and its cursor, turned a quarter round.
    game::MoneyManager& makePile(SceneObject& parent, bool fixedAmount, int amount) {
        SceneObject& o = scene.createObject("MoneyPile", &parent);
        o.transform().setPosition(kPilePosition);
        o.transform().setLocalEulerAngles({0, 90, 0});
        auto& volume = o.addComponent<BoxVolume>();
        volume.size = glm::vec3(3, 2, 3);
        volume.isTrigger = true;
        SceneObject& cursor = scene.createObject("DropPoint", &o);
        cursor.transform().setLocalPosition(kCursorStart);
        auto& m = o.addComponent<game::MoneyManager>();
        m.isCase = fixedAmount;
        m.moneyAmount = amount;
        m._moneyPrefab = templateAt("templates/money.json");
        m._moneyUIPrefab = templateAt("templates/ui/coin.json");
        m.dropPoint = &cursor;
        return m;
    }
    game::LinePositions& guideLine(const std::string& name) {
        SceneObject& o = scene.createObject(name);
        o.addComponent<LineRenderer>();
        return o.addComponent<game::LinePositions>();
    }

    // The slot of the k-th money object of a fresh pile, in the pile's own space.
    static glm::vec3 slot(int k) {
        const int layer = k / 15, within = k % 15;
        return kCursorStart + glm::vec3(0.25f * static_cast<float>(within / 3), 0.1f * static_cast<float>(layer),
                                        0.4f * static_cast<float>(within % 3));
    }

    float added() const { return ui->inGameScore - startingBalance; }
    int buzzes() { return scene.system<engine::Vibration>().count(); }

    SceneObject* widget = nullptr;
    Label* hudScore = nullptr;
    game::UIManager* ui = nullptr;
    game::TutorialController* tutorial = nullptr;
    game::LinePositions* cashLine = nullptr;
    game::LinePositions* turkeyLine = nullptr;
    SceneObject* player = nullptr;
    SceneObject* cashBoxObject = nullptr;
    game::CashBoxController* cashBox = nullptr;
    game::CashierScript* cashier = nullptr;
    SceneObject* exitPoint = nullptr;
    game::MoneyManager* pile = nullptr;
    float startingBalance = 0.0f;
};

}  // namespace moneytest
