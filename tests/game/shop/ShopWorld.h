// One run of the game as the buy zones see it: the real assets (the zones come from the shipped
// templates), the interface layer with the money balance, the carried stack with the player level,
// the tutorial's guide lines, the camera director with its framing rigs, the bootstrap with 20 spawn
// points, and a cowboy with a box volume who is walked onto and off the zones. A restart is a second
// run on the same settings store.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameAssets.h"

#include "engine/anim/StateGraphLibrary.h"
#include "engine/anim/StateMachine.h"
#include "engine/camera/CameraRig.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/camera/CameraController.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/ExpandGame.h"
#include "game/ui/LinePositions.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace shoptest {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;
const glm::vec3 kAway{0.0f, 0.0f, -60.0f};

// A graph for the parked horse and the auction curtain: the triggers the zones set, and no transition
// that would take them, so a test can see that they were set.
constexpr const char* kTriggerGraph = R"({
  "parameters": [ {"name": "satinalindi", "type": "trigger"}, {"name": "acil", "type": "trigger"} ],
  "entry": "Idle",
  "states": [ {"name": "Idle"} ],
  "transitions": []
})";
constexpr const char* kTriggerGraphPath = "graphs/test_zone_triggers.json";

// How many times a signal of the event hub was raised while this lived.
class RaiseCount {
public:
    explicit RaiseCount(Signal<>& signal) : signal_(signal) { signal_.add(this, std::function<void()>([this] { ++count; })); }
    ~RaiseCount() { signal_.removeAll(this); }
    RaiseCount(const RaiseCount&) = delete;
    RaiseCount& operator=(const RaiseCount&) = delete;
    int count = 0;

private:
    Signal<>& signal_;
};

class ShopRun {
public:
    ShopRun() : assets(scene) {
        scene.system<StateGraphLibrary>().add(kTriggerGraphPath, kTriggerGraph);
        scene.beginBatch();
        SceneObject& layer = scene.createObject("Interface");
        ui = &layer.addComponent<game::UIManager>();

        SceneObject& boot = scene.createObject("Boot");
        boot.addComponent<game::GameManager>();
        for (int i = 0; i < 20; ++i) {
            SceneObject& point = scene.createObject("Spawn" + std::to_string(i));
            point.setTag("spawnPos");
            point.transform().setPosition({-30.0f + 2.0f * static_cast<float>(i), 0.0f, 40.0f});
        }

        stack = &scene.createObject("Stack").addComponent<game::PlayerStackController>();
        stack->myLevel = 2;

        tutorial = &scene.createObject("Tutorial").addComponent<game::TutorialController>();
        sheepLine = &guideLine("LR_sheepBase");
        turkeyLine = &guideLine("LR_turkeyBase");
        animalLine = &guideLine("LR_animal");
        doorLine = &guideLine("LR_door");
        tutorial->LR_sheepBase = sheepLine;
        tutorial->LR_turkeyBase = turkeyLine;
        tutorial->LR_animal = animalLine;
        tutorial->LR_door = doorLine;

        SceneObject& target = scene.createObject("CameraTarget");
        director = &target.addComponent<game::CameraController>();
        auctionRig = &rig("AuctionRig");
        sheriffRig = &rig("SheriffRig");
        leftRig = &rig("LeftRig");
        rightRig = &rig("RightRig");
        director->auctionArea = auctionRig;
        director->sherifAreeeaa = sheriffRig;
        director->expandLeft = leftRig;
        director->expandRight = rightRig;

        player = &scene.createObject("Cowboy");
        player->setTag("Player");
        player->transform().setPosition(kAway);
        player->addComponent<BoxVolume>().size = glm::vec3(0.6f, 1.8f, 0.6f);
        scene.endBatch();
        frames(1);  // the interface layer starts (and adds its start-up money)
    }

    // A zone copied from `templatePath` at `at`, with `setUp` run on its fields before it is created,
    // as a level's overrides would set them.
    template <class Zone>
    Zone& zoneFrom(const std::string& templatePath, glm::vec3 at, bool active, const std::function<void(Zone&)>& setUp) {
        scene.beginBatch();
        TemplateRef tpl{templatePath};
        assets.library->resolveTemplate(tpl);
        SceneObject* o = scene.instantiate(tpl, at);
        EXPECT_NE(o, nullptr) << templatePath;
        o->setActive(active);
        Zone& z = *o->getComponent<Zone>();
        setUp(z);
        scene.endBatch();
        return z;
    }
    game::BuyAnywhereTrigger& zone(const std::string& saveName, int price, glm::vec3 at = {0, 0, 0}, bool active = true,
                                   const std::function<void(game::BuyAnywhereTrigger&)>& more = {}) {
        return zoneFrom<game::BuyAnywhereTrigger>("templates/shop/buy_zone.json", at, active, [&](auto& z) {
            z.saveName = saveName;
            z.MoneyForBuy = price;
            if (more) more(z);
        });
    }
    SceneObject& object(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
        scene.beginBatch();
        SceneObject& o = scene.createObject(name, parent);
        o.setActive(active);
        scene.endBatch();
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    void run(float seconds) { frames(static_cast<int>(seconds / kDt + 0.5f)); }
    // Frames until `done` holds (at most `limit`); the number run.
    int framesUntil(const std::function<bool()>& done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    double now() const { return scene.clock().time(); }
    void stepOn(const Component& zone) { player->transform().setPosition(zone.transform().position()); }
    void stepOff() { player->transform().setPosition(kAway); }
    void balance(float money) { ui->inGameScore = money; }
    static float hold(const game::BuyAnywhereTrigger& z) { return z.waitBeforeBuySlider->value(); }

    Scene scene;
    gametest::GameAssets assets;
    game::UIManager* ui = nullptr;
    game::PlayerStackController* stack = nullptr;
    game::TutorialController* tutorial = nullptr;
    game::LinePositions* sheepLine = nullptr;
    game::LinePositions* turkeyLine = nullptr;
    game::LinePositions* animalLine = nullptr;
    game::LinePositions* doorLine = nullptr;
    game::CameraController* director = nullptr;
    CameraRig* auctionRig = nullptr;
    CameraRig* sheriffRig = nullptr;
    CameraRig* leftRig = nullptr;
    CameraRig* rightRig = nullptr;
    SceneObject* player = nullptr;

private:
    // Off, as a level starts them.
    game::LinePositions& guideLine(const std::string& name) {
        SceneObject& o = scene.createObject(name);
        o.setActive(false);
        o.addComponent<LineRenderer>();
        return o.addComponent<game::LinePositions>();
    }
    CameraRig& rig(const std::string& name) {
        CameraRig& r = scene.createObject(name).addComponent<CameraRig>();
        r.priority = 5;
        return r;
    }
};

// The settings store outlives the runs, so a second run is the game started again.
class BuyZoneTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { game_.reset(); }
    // Starts the game (again): the previous run and everything in it are gone.
    void start() {
        game_.reset();
        game_ = std::make_unique<ShopRun>();
    }
    // A new player: an empty settings store, and the game started on it.
    void newPlayer() {
        game_.reset();
        progress.reset();
        store = SettingsStore::openInMemory();
        progress.emplace(*store);
        start();
    }
    ShopRun& game() { return *game_; }

    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    std::optional<game::SavedProgressAttachment> progress{std::in_place, *store};

private:
    std::unique_ptr<ShopRun> game_;
};

}  // namespace shoptest
