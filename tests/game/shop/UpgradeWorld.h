// A small world for the player upgrades: the shipped upgrade panel and upgrade area templates, an
// interface layer holding the balance, a cowboy on foot (movement, body and stack marker) with the
// carried stack, the camera director with its close-up rig, and the tutorial's guide lines the area
// touches. The settings store is in memory; a test that starts from saved values writes them before
// `build`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/assets/AssetLibrary.h"
#include "engine/camera/CameraRig.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Signal.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/CameraController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/shop/UpgradeArea.h"
#include "game/shop/UpgradeSystem.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace upgradetest {

using namespace engine;

constexpr float kDt = 0.02f;  // one physics step a frame
const glm::vec3 kAreaAt{4.0f, 0.0f, 6.0f};
const glm::vec3 kAway{-20.0f, 0.0f, -20.0f};

// How often a signal of the event hub was raised while this lived.
class Raised {
public:
    explicit Raised(Signal<>& signal) : signal_(signal) {
        signal_.add(this, std::function<void()>([this] { ++count; }));
    }
    ~Raised() { signal_.removeAll(this); }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;
    int count = 0;

private:
    Signal<>& signal_;
};

// One column of the panel: its button, the face on it and its price, and its level label.
struct Column {
    Button* button = nullptr;
    Image* face = nullptr;
    Label* price = nullptr;
    Label* level = nullptr;
};

class UpgradeWorld : public gametest::GameWorld {
protected:
    UpgradeWorld() : GameWorld(kDt) {}
    void SetUp() override { scene.system<Display>().setSize({1080.0f, 1920.0f}); }

    // Builds the world. The stack starts with `capacity` (the scene's value, kept only while nothing
    // is saved) and the balance is set to `balance` once the interface layer has started.
    void build(int capacity = 3, float balance = 0.0f) {
        scene.beginBatch();
        SceneObject& layer = scene.createObject("Interface");
        layer.addComponent<Canvas>();
        SceneObject& money = scene.createObject("Money", &layer);
        money.addComponent<RectLayout>();
        ui = &layer.addComponent<game::UIManager>();
        ui->hudScore = &money.addComponent<Label>();

        scene.createObject("Joystick").addComponent<Joystick>();
        cowboy = &scene.createObject("Cowboy");
        cowboy->setTag("Player");
        cowboy->transform().setPosition(kAway);
        cowboy->transform().setEulerAngles({0.0f, 270.0f, 0.0f});
        cowboy->addComponent<CapsuleMover>();
        cowboy->addComponent<BoxVolume>().size = glm::vec3(0.6f, 2.0f, 0.6f);
        movement = &cowboy->addComponent<game::PlayerMovement>();
        SceneObject& marker = scene.createObject("StackPos", cowboy);
        marker.transform().setLocalPosition({0.0f, 1.45f, -0.55f});
        stack = &scene.createObject("Stack").addComponent<game::PlayerStackController>();
        stack->maxItemsOnPlayer = capacity;
        stack->stackPos = &marker;

        SceneObject& director = scene.createObject("Director");
        closeUp = &scene.createObject("CloseUp").addComponent<CameraRig>();
        closeUp->priority = 5;
        camera = &director.addComponent<game::CameraController>();
        camera->secondCam = closeUp;

        tutorial = &scene.createObject("Guide").addComponent<game::TutorialController>();
        tutorial->LR_upgradeSection = &guideLine("UpgradeLine", true);
        tutorial->LR_door = &guideLine("DoorLine", false);
        tutorial->LR_turkeyBase = &guideLine("TurkeyLine", false);
        tutorial->LR_animal = &guideLine("AnimalLine", false);
        scene.endBatch();

        makePanel();
        area = scene.instantiate(templateAt("templates/shop/upgrade_area.json"), kAreaAt);
        frames(1);
        ui->inGameScore = balance;
    }

    // The upgrade panel from its template, as a level load makes it.
    void makePanel() {
        panelRoot = scene.instantiate(templateAt("templates/shop/upgrade_panel.json"));
        ASSERT_NE(panelRoot, nullptr);
        upgrades = panelRoot->getComponent<game::UpgradeSystem>();
        speed = column("Speed");
        capacity = column("Capacity");
        jump = column("Jump");
    }
    // The panel as a restarted game builds it: the old one goes, a new one is made from the template.
    void restartPanel() {
        scene.destroy(*panelRoot);
        frames(1);
        makePanel();
        frames(1);
    }

    Column column(const std::string& name) {
        Column c;
        SceneObject* buy = scene.find("UpgradePanel/Panel/" + name + "/Buy");
        EXPECT_NE(buy, nullptr) << name;
        if (!buy) return c;
        c.button = buy->getComponent<Button>();
        c.face = buy->getComponent<Image>();
        c.level = buy->transform().child(0).object().getComponent<Label>();
        c.price = buy->transform().child(1).object().getComponent<Label>();
        return c;
    }

    game::LinePositions& guideLine(const std::string& name, bool on) {
        SceneObject& o = scene.createObject(name);
        o.setActive(on);
        o.addComponent<LineRenderer>();
        return o.addComponent<game::LinePositions>();
    }

    // The cowboy walks onto the pad (one physics step sees him there) or off it again.
    void stepIn() {
        cowboy->transform().setPosition(kAreaAt);
        frames(2);
    }
    void stepOut() {
        cowboy->transform().setPosition(kAway);
        frames(2);
    }
    // A visit with `balance` in hand: in, the panel refreshed, ready for one purchase.
    void visit(float balance) {
        stepOut();
        ui->inGameScore = balance;
        stepIn();
    }
    // A finger pressed and lifted on the middle of the column's button, as a player taps it.
    void tap(const Column& c) {
        RectLayout* rect = c.button->object().getComponent<RectLayout>();
        const CanvasRect r = rect->screenRect();
        const glm::vec2 middle = (r.min + r.max) * 0.5f;
        UiSystem& uiSystem = scene.system<UiSystem>();
        uiSystem.pointerDown(1, middle);
        uiSystem.pointerUp(1, middle);
    }

    bool panelShown() const { return upgrades->upgradeUIarea->activeSelf(); }
    bool fingerShown() const { return upgrades->parmakUi->activeSelf(); }
    static bool on(const engine::Ref<game::LinePositions>& line) { return line->object().activeSelf(); }

    game::UIManager* ui = nullptr;
    SceneObject* cowboy = nullptr;
    game::PlayerMovement* movement = nullptr;
    game::PlayerStackController* stack = nullptr;
    CameraRig* closeUp = nullptr;
    game::CameraController* camera = nullptr;
    game::TutorialController* tutorial = nullptr;
    SceneObject* panelRoot = nullptr;
    SceneObject* area = nullptr;
    game::UpgradeSystem* upgrades = nullptr;
    Column speed, capacity, jump;
};

}  // namespace upgradetest
