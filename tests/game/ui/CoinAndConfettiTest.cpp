/*
 * Plays the level-end coin and the confetti of a completed level frame by frame and checks what
 * reaches the display. The fixture builds a small interface layer in code, reads the templates
 * from the project's asset folder and steps the scene clock by hand, so moments can be compared in
 * seconds. A coin finds its target through the interface layer and asks for its splash through the
 * static event hub, where a recording listener or the real pool and spawner answer. That hub
 * outlives a test's scene, so handlers have to leave it when they are disabled. The last test
 * repeats the chain from a scene file written to a temporary folder.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/PoolSystem.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/CoinUIMovementController.h"
#include "game/ui/UICameraController.h"
#include "game/ui/UIManager.h"
#include "game/ui/VfxManager.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A power of two, so the clock adds up exactly.
constexpr float kDt = 1.0f / 64.0f;

// Hears every splash asked for, with the time it was asked.
class SplashListener : public Component {
public:
    // The arguments are kept by value, so a test can still read them after the coin that raised
    // the event is gone.
    struct Heard {
        std::string tag;
        glm::vec3 position;
        float scale;
        double time;
    };
    std::vector<Heard> heard;
    // The time comes from the scene clock, the same one now() reads, so a test can subtract its
    // own start from it.
    void Splash(std::string tag, glm::vec3 position, float scale) {
        heard.push_back({tag, position, scale, scene().clock().time()});
    }

protected:
    // Listening is tied to being enabled. The event is static, so a handler left behind would
    // point at a dead component and would also break the test that needs the event empty.
    void onEnable() override { game::Events::SpawnVFXForUIEvent.add(this, &SplashListener::Splash); }
    void onDisable() override { game::Events::SpawnVFXForUIEvent.remove(this, &SplashListener::Splash); }
};

// The interface layer on a display of half the layout's size (pixels are not canvas units): the money
// widget at the top right with the money text inside it, off its centre, as the HUD has them.
class CoinAndConfettiTest : public ::testing::Test {
protected:
    // Component types are registered under the names the template files use, then the library is
    // opened on the scene. The layer is built in one batch, so the fields of UIManager are set and
    // it is switched off before the batch closes.
    void SetUp() override {
        registry.add<RectLayout>("RectLayout");
        registry.add<Image>("Image");
        registry.add<ParticleSystem>("ParticleSystem");
        registry.add<game::CoinUIMovementController>("CoinUIMovementController");
        assets = std::make_unique<AssetLibrary>(LARIAT_SOURCE_DIR "/assets", registry, scene);
        // 540 by 960 pixels gives a canvas scale of 0.5, which the confetti test relies on when it
        // turns pixels into canvas units.
        scene.system<Display>().setSize({540.0f, 960.0f});

        scene.beginBatch();
        layer = &scene.createObject("Interface");
        layer->addComponent<Canvas>().matchWidthOrHeight = 0.0f;
        SceneObject& widget = scene.createObject("Money", layer);
        auto& widgetRect = widget.addComponent<RectLayout>();
        // Equal anchors pin the widget to the top right corner, so sizeDelta is its plain size. At
        // scale 0.5 the offset of (-220, -120) units puts its pivot 110 pixels left of and 60
        // pixels below that corner.
        widgetRect.anchorMin = widgetRect.anchorMax = {1.0f, 1.0f};
        widgetRect.anchoredPosition = {-220.0f, -120.0f};
        widgetRect.sizeDelta = {300.0f, 90.0f};
        SceneObject& text = scene.createObject("Text", &widget);
        auto& textRect = text.addComponent<RectLayout>();
        // 40 units are 20 pixels at half scale, enough to pass the 10 pixel check that keeps the
        // widget and its text apart as targets.
        textRect.anchoredPosition = {40.0f, 0.0f};
        ui = &layer->addComponent<game::UIManager>();
        ui->hudScore = &text.addComponent<Label>();
        ui->scoreHudCenter = &widget;
        ui->setEnabled(false);  // only its place as the interface layer is wanted, not its level flow
        scene.endBatch();
    }
    // Lets the library go while the scene and the registry it was built on still exist.
    void TearDown() override {
        assets.reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    double now() { return scene.clock().time(); }
    // A coin of the level-end bonus, as the multiplier makes one: under the interface layer, off centre.
    SceneObject& coin() {
        // The zero position is a placeholder: the place that counts is the anchoredPosition set
        // below, in canvas units relative to the coin's anchor.
        SceneObject* c = scene.instantiate(TemplateRef{"templates/ui/level_end_coin.json"}, glm::vec3(0.0f),
                                           glm::quat(1, 0, 0, 0), &layer->transform());
        c->getComponent<RectLayout>()->anchoredPosition = {-150.0f, -300.0f};
        return *c;
    }
    // Call this before the splash is due, as earlier ones are not replayed. Tests that want no
    // handler, or the real spawner, leave it out.
    SplashListener& listen() {
        return scene.createObject("Listener").addComponent<SplashListener>();
    }
    // Display pixels, not canvas units, so elements under different parents can be compared
    // directly.
    glm::vec2 pixelOf(const SceneObject& o) { return o.getComponent<RectLayout>()->pivotPixel(); }

    // Declaration order matters from here on: progress is built on the store and the library on
    // the registry and the scene, and members are destroyed in reverse.
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    ComponentRegistry registry;
    Scene scene;
    std::unique_ptr<AssetLibrary> assets;
    // Both pointers look into the scene, which owns the objects. ui stops being valid once a test
    // destroys that component.
    SceneObject* layer = nullptr;
    game::UIManager* ui = nullptr;
};

// Follows one coin through growing, flying, splashing and vanishing. The coin rests on the widget
// while the splash is asked for on the text, so the two targets are checked separately.
TEST_F(CoinAndConfettiTest, ACoinPopsUpFliesToTheMoneyWidgetAndSplashesOnTheMoneyTextJustBeforeItGoes) {
    SplashListener& listener = listen();
    // An ObjectRef turns false when its object is destroyed, which a plain pointer could not show;
    // the loops below depend on that.
    const ObjectRef c = &coin();
    EXPECT_EQ(c->transform().localScale(), glm::vec3(0.0f)) << "made unseen";
    const glm::vec2 from = pixelOf(*c);
    frames(1);  // it starts
    // Time is taken after the first frame because that is when the coin starts; the expected 0.7
    // and 0.75 seconds count from here.
    const double start = now();

    // Six frames are 6/64 = 0.094 s, so the scale may lie between 0.4 and 0.6.
    frames(6);  // 0.1 s in
    EXPECT_NEAR(c->transform().localScale().x, 0.5f, 0.1f) << "halfway up";
    EXPECT_EQ(pixelOf(*c), from) << "it pops up where it was made";

    const glm::vec2 widget = pixelOf(*ui->scoreHudCenter);
    const glm::vec2 text = pixelOf(ui->hudScore->object());
    ASSERT_GT(glm::distance(widget, text), 10.0f) << "the fixture tells the two targets apart";
    float lastDistance = glm::distance(from, widget);
    // Ends at the splash or after 2 s, so a coin that stays silent fails the size check below
    // instead of hanging the test.
    while (listener.heard.empty() && now() - start < 2.0) {
        frames(1);
        // Checked after the frame in which the splash arrives too, which proves that the coin
        // outlives its splash.
        ASSERT_TRUE(c) << "gone before its splash";
        const float d = glm::distance(pixelOf(*c), widget);
        // Standing still is allowed, as during the growth; the small slack absorbs float rounding.
        EXPECT_LE(d, lastDistance + 1e-3f) << "it only ever closes in";
        lastDistance = d;
    }
    ASSERT_EQ(listener.heard.size(), 1u);
    const SplashListener::Heard& h = listener.heard.front();
    // 2.5 frames are about 0.039 s, so the splash may come between 0.661 and 0.739 s.
    EXPECT_NEAR(h.time - start, 0.7, 2.5 * kDt);
    EXPECT_EQ(h.tag, "yellowSplash");
    // The splash position is compared with the text's pixels, so the event carries display pixels
    // rather than canvas units.
    EXPECT_NEAR(h.position.x, text.x, 1e-3f);
    EXPECT_NEAR(h.position.y, text.y, 1e-3f);
    EXPECT_FLOAT_EQ(h.scale, 100.0f);
    EXPECT_EQ(c->transform().localScale(), glm::vec3(1.0f));
    EXPECT_NEAR(pixelOf(*c).x, widget.x, 1e-2f) << "on the widget when it splashes";
    EXPECT_NEAR(pixelOf(*c).y, widget.y, 1e-2f);

    while (c && now() - start < 2.0) frames(1);
    EXPECT_FALSE(c);
    // This window, 0.711 to 0.789 s, overlaps the one for the splash, so the order of the two
    // rests on the check inside the loop above.
    EXPECT_NEAR(now() - start, 0.75, 2.5 * kDt);
    EXPECT_EQ(listener.heard.size(), 1u);
}

// With a coin picture on the counter the coin flies to the picture and splashes there, off the amount.
TEST_F(CoinAndConfettiTest, WithACoinPictureOnTheCounterTheCoinLandsAndSplashesOnIt) {
    SceneObject& picture = scene.createObject("CoinPicture", ui->scoreHudCenter.get());
    auto& pictureRect = picture.addComponent<RectLayout>();
    // Anchored to the middle of the widget's left edge. With centred pivots the picture sits 45
    // units in, 105 left of the widget's centre and 145 left of the text: 52.5 and 72.5 pixels,
    // both above the 40 asked below.
    pictureRect.anchorMin = pictureRect.anchorMax = {0.0f, 0.5f};
    pictureRect.anchoredPosition = {45.0f, 0.0f};
    pictureRect.sizeDelta = {70.0f, 70.0f};
    // Set before the coin is made, so the picture is there whenever the coin looks for its target.
    ui->hudCoin = &picture;
    const glm::vec2 onPicture = pixelOf(picture);
    ASSERT_GT(glm::distance(onPicture, pixelOf(ui->hudScore->object())), 40.0f) << "apart from the amount";
    ASSERT_GT(glm::distance(onPicture, pixelOf(*ui->scoreHudCenter)), 40.0f) << "and from the widget's pivot";

    SplashListener& listener = listen();
    const ObjectRef c = &coin();
    frames(1);
    const double start = now();
    while (listener.heard.empty() && now() - start < 2.0) frames(1);
    ASSERT_EQ(listener.heard.size(), 1u);
    // pixelOf reads through the reference, so a coin already gone has to stop the test here.
    ASSERT_TRUE(c);
    EXPECT_NEAR(pixelOf(*c).x, onPicture.x, 1e-2f) << "on the picture when it splashes";
    EXPECT_NEAR(pixelOf(*c).y, onPicture.y, 1e-2f);
    // Coin and splash share one target here, unlike the case without a picture, where the splash
    // goes to the text.
    EXPECT_NEAR(listener.heard.front().position.x, onPicture.x, 1e-3f);
    EXPECT_NEAR(listener.heard.front().position.y, onPicture.y, 1e-3f);
}

TEST_F(CoinAndConfettiTest, ACoinStillFliesAndGoesWithNobodyToSplashOrNoInterfaceLayer) {
    struct Case {
        const char* name;
        bool withLayer;
    };
    // The order of the cases is fixed: the second destroys the interface layer component, which
    // the first still needs.
    for (const Case k : {Case{"no splash handler", true}, Case{"no interface layer", false}}) {
        // Guards against a handler left over from another test, which would make the first case
        // meaningless.
        ASSERT_TRUE(game::Events::SpawnVFXForUIEvent.empty());
        if (!k.withLayer) {
            // Removes the UIManager component but not the object it sits on, so coin() still has a
            // canvas to be placed under.
            scene.destroy(*ui);
            frames(1);
            ASSERT_EQ(game::UIManager::Instance, nullptr);
        }
        const ObjectRef c = &coin();
        const glm::vec2 from = pixelOf(*c);
        frames(1);
        const double start = now();
        glm::vec2 last = from;
        while (c && now() - start < 2.0) {
            // Read before the frame is run, so when the coin vanishes this holds the last place
            // where it was alive.
            last = pixelOf(*c);
            frames(1);
        }
        EXPECT_FALSE(c) << k.name;
        // The lifetime is the same in both cases, so it depends neither on a listener nor on
        // having a target.
        EXPECT_NEAR(now() - start, 0.75, 2.5 * kDt) << k.name;
        if (k.withLayer) {
            EXPECT_LT(glm::distance(last, pixelOf(*ui->scoreHudCenter)), 1e-2f) << k.name << ": it flew";
        } else {
            EXPECT_EQ(last, from) << k.name << ": nowhere to fly, so it stays put and goes";
        }
    }
}

// Uses the real pool and spawner in place of the listener, so the whole way from the coin's event
// to a visible particle object is covered.
TEST_F(CoinAndConfettiTest, ACoinsSplashComesFromThePoolOntoTheMoneyText) {
    scene.beginBatch();
    auto& pool = scene.createObject("Pool").addComponent<game::PoolSystem>();
    // The tag has to equal the one the coin sends, and the pool is described before the batch
    // closes.
    pool.pools = {{"yellowSplash", TemplateRef{"templates/fx/yellow_splash.json"}, 2}};
    scene.createObject("Vfx").addComponent<game::VfxManager>();
    scene.endBatch();

    coin();
    frames(1);
    SceneObject* shown = nullptr;
    // At most 64 frames, one second, which leaves room after the splash due at about 0.7 s.
    for (int i = 0; i < 64 && !shown; ++i) {
        frames(1);
        for (const ObjectRef& s : pool.poolDictionary.at("yellowSplash")) {
            // Pooled objects wait switched off, so an active one is the splash that was handed
            // out.
            if (s->activeSelf()) shown = s.get();
        }
    }
    ASSERT_NE(shown, nullptr);
    // The splash has to hang under the layer's canvas, or its pixel position and unit size would
    // not match the interface.
    EXPECT_EQ(shown->transform().parent(), &layer->transform());
    const glm::vec2 text = pixelOf(ui->hudScore->object());
    EXPECT_NEAR(pixelOf(*shown).x, text.x, 1e-2f);
    EXPECT_NEAR(pixelOf(*shown).y, text.y, 1e-2f);
    EXPECT_FLOAT_EQ(shown->getComponent<ParticleSystem>()->scale, 100.0f);
}

TEST_F(CoinAndConfettiTest, ConfettiRainsFromACompletionUntilTheNextLevelAndNotWhileTheControllerIsOff) {
    scene.beginBatch();
    SceneObject* confetti = scene.instantiate(TemplateRef{"templates/fx/confetti.json"}, glm::vec3(0.0f),
                                              glm::quat(1, 0, 0, 0), &layer->transform());
    // Switched off within the batch, so no confetti falls before a level is completed.
    confetti->setActive(false);
    auto& camera = scene.createObject("InterfaceCamera").addComponent<game::UICameraController>();
    camera._particleConfetiEffect = confetti;
    scene.endBatch();

    game::Events::LevelCompletedEvent.raise();
    // Checked without running a frame: raising the event calls its handlers at once.
    EXPECT_TRUE(confetti->activeSelf());
    frames(192);  // 3 s of rain
    // Born in canvas units along a strip above the top edge, falling down the whole width.
    const float top = 960.0f / 0.5f;
    // Starting values beyond any real position, so the first particle replaces both.
    float minX = 1e9f, maxX = -1e9f;
    std::size_t count = 0;
    for (const ParticleSystem* ps : confetti->getComponentsInChildren<ParticleSystem>()) {
        for (const ParticleSystem::Particle& p : ps->particles()) {
            EXPECT_LT(p.velocity.y, 0.0f);
            // The strip of birth may reach 60 units above the top edge, so no particle may be
            // higher than 1980.
            EXPECT_LT(p.position.y, top + 60.0f);
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
            ++count;
        }
    }
    EXPECT_GT(count, 100u);
    // Of 1080 units of width, the rain has to come within 100 of either side.
    EXPECT_LT(minX, 100.0f);
    EXPECT_GT(maxX, 980.0f);

    game::Events::StopConfettiesEvent.raise();
    EXPECT_FALSE(confetti->activeSelf());

    camera.setEnabled(false);
    game::Events::LevelCompletedEvent.raise();
    EXPECT_FALSE(confetti->activeSelf()) << "a switched-off controller hears no completion";
    camera.setEnabled(true);
    game::Events::LevelCompletedEvent.raise();
    EXPECT_TRUE(confetti->activeSelf());
    // Switching the controller off while confetti falls leaves it falling, and the stop event then
    // goes unheard.
    camera.setEnabled(false);
    game::Events::StopConfettiesEvent.raise();
    EXPECT_TRUE(confetti->activeSelf()) << "nor the next level's start";
}

// The pieces as a level and the interface layer write them in their scene files.
TEST(InterfaceEffectsSceneFile, APoolTheSpawnerAndTheConfettiSwitchWorkAsWrittenInAScene) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("lariat-effects-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* t : {"templates/fx/yellow_splash.json", "templates/fx/confetti.json",
                          "templates/ui/level_end_coin.json"}) {
        // The copies keep their relative paths, since templates are looked up by path under the
        // library's root.
        fs::create_directories((root / t).parent_path());
        fs::copy_file(fs::path(LARIAT_SOURCE_DIR "/assets") / t, root / t);
    }
    fs::create_directories(root / "scenes");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(root / "scenes/level.json") << R"({ "objects": [
      { "name": "UI", "components": [
          { "type": "Canvas", "matchWidthOrHeight": 0 },
          { "type": "UIManager", "enabled": false, "hudScore": "UI/Money/Text", "scoreHudCenter": "UI/Money" },
          { "type": "UICameraController", "_particleConfetiEffect": "UI/Confetti" } ],
        "children": [
          { "name": "Money", "components": [
              { "type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                "anchoredPosition": [-40, -60], "sizeDelta": [300, 90] } ],
            "children": [ { "name": "Text", "components": [ { "type": "RectLayout" }, { "type": "Label" } ] } ] },
          { "template": "templates/fx/confetti.json", "name": "Confetti", "active": false } ] },
      { "name": "Pool", "components": [ { "type": "PoolSystem", "pools": [
          { "tag": "yellowSplash", "template": "templates/fx/yellow_splash.json", "size": 6 } ] } ] },
      { "name": "Vfx", "components": [ { "type": "VfxManager" } ] } ] })";

    auto store = SettingsStore::openInMemory();
    const game::SavedProgressAttachment attached(*store);
    ComponentRegistry registry;
    // These names have to match the "type" strings in the scene and the templates.
    registry.add<Canvas>("Canvas");
    registry.add<RectLayout>("RectLayout");
    registry.add<Image>("Image");
    registry.add<Label>("Label");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<game::UIManager>("UIManager");
    registry.add<game::UICameraController>("UICameraController");
    registry.add<game::CoinUIMovementController>("CoinUIMovementController");
    registry.add<game::PoolSystem>("PoolSystem");
    registry.add<game::VfxManager>("VfxManager");
    {
        // The scene and the library live in this inner block, so both are gone before their folder
        // is deleted.
        Scene scene;
        scene.system<Display>().setSize({540.0f, 960.0f});
        AssetLibrary assets(root, registry, scene);
        assets.loadSceneObjects("scenes/level.json");
        SceneObject* ui = scene.find("UI");
        ASSERT_NE(game::PoolSystem::instance, nullptr);
        // The pool is filled by loading alone, before a frame has run.
        EXPECT_EQ(game::PoolSystem::instance->poolDictionary.at("yellowSplash").size(), 6u);

        scene.instantiate(TemplateRef{"templates/ui/level_end_coin.json"}, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                          &ui->transform());
        for (int i = 0; i < 48; ++i) scene.frame(kDt);  // 0.75 s: the coin has splashed
        int shown = 0;
        for (const ObjectRef& c : game::PoolSystem::instance->poolDictionary.at("yellowSplash")) {
            if (c->activeSelf()) ++shown;
        }
        // One coin takes one splash from the six; the others stay switched off.
        EXPECT_EQ(shown, 1);

        game::Events::LevelCompletedEvent.raise();
        EXPECT_TRUE(scene.find("UI/Confetti")->activeSelf());
        game::Events::StopConfettiesEvent.raise();
        EXPECT_FALSE(scene.find("UI/Confetti")->activeSelf());
    }
    fs::remove_all(root);
}

}  // namespace
