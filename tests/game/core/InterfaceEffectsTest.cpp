/*
 * Follows a splash from the event that asks for it to the particles drawn on the interface canvas.
 * The fixture builds a scene with a canvas layer, a pool and a spawner; a test raises the event
 * through splash(), lets time pass with frames(), and reads from busy() which pooled copies are
 * switched on. Other cases call the pool, the stop action walk or the pixel move directly. The
 * pool and the interface manager are also reached through static instance pointers, so several
 * cases destroy one of them, run a frame and check what the pointer says.
 */
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Display.h"
#include "engine/render/DrawQueue.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/Helper.h"
#include "game/core/PoolSystem.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/UIManager.h"
#include "game/ui/VfxManager.h"

using namespace engine;
using game::PoolSystem;
using game::VfxManager;

namespace {

// A power of two, so the clock adds up exactly.
constexpr float kDt = 1.0f / 64.0f;
const std::string kSplash = "yellowSplash";

// Something to start routines on, as the game's own components do.
class Runner : public Component {};

// A level with the interface layer (a screen canvas on a display of half the layout's size, so pixels
// are not canvas units), a pool of three splashes built from the game's own template, and the spawner.
class InterfaceEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.add<RectLayout>("RectLayout");
        registry.add<ParticleSystem>("ParticleSystem");
        assets = std::make_unique<AssetLibrary>(LARIAT_SOURCE_DIR "/assets", registry, scene);
        scene.system<Display>().setSize({540.0f, 960.0f});

        // The pools list and the manager's fields are filled in after addComponent() has returned,
        // yet the pool builds its copies from that list. The batch holds start-up back until
        // endBatch(), so the setup inside it has to be complete by then.
        scene.beginBatch();
        layer = &scene.createObject("Interface");
        canvas = &layer->addComponent<Canvas>();
        canvas->matchWidthOrHeight = 0.0f;
        SceneObject& score = scene.createObject("Score", layer);
        auto& scoreRect = score.addComponent<RectLayout>();
        // Both anchors on the same corner pin the score to a point, and the negative offset brings
        // it inwards from there.
        scoreRect.anchorMin = scoreRect.anchorMax = {1.0f, 1.0f};
        scoreRect.anchoredPosition = {-200.0f, -100.0f};
        ui = &layer->addComponent<game::UIManager>();
        ui->hudScore = &score.addComponent<Label>();
        ui->scoreHudCenter = &score;
        ui->setEnabled(false);  // only its place as the interface layer is wanted, not its level flow

        SceneObject& poolObject = scene.createObject("Pool");
        // The pool stands off the origin and is turned a quarter about y, so a copy that kept the
        // pool's world pose would show up in the placement checks.
        poolObject.transform().setPosition({5.0f, 0.0f, 3.0f});
        poolObject.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
        pool = &poolObject.addComponent<PoolSystem>();
        // Several tests count on exactly three copies, so a change of this size changes what they
        // expect.
        pool->pools = {{kSplash, TemplateRef{"templates/fx/yellow_splash.json"}, 3}};
        vfx = &scene.createObject("Vfx").addComponent<VfxManager>();
        scene.endBatch();
    }
    // Drops the library while the registry and the scene it was built on are still alive.
    void TearDown() override {
        assets.reset();
    }

    // Steps the scene by whole ticks: 64 of them are one second of scene time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    // Asks for a splash the way game code does, through the event. The handler has run by the time
    // raise() returns, which is why tests read busy() straight after with no frame between.
    void splash(glm::vec2 pixel = {300.0f, 700.0f}, float scale = 100.0f, const std::string& tag = kSplash) {
        game::Events::SpawnVFXForUIEvent.raise(tag, glm::vec3(pixel, 0.0f), scale);
    }
    // Lists the copies now showing, in queue order. A reference whose object has been destroyed
    // tests false and is skipped. It reads through the pool pointer, so it must not be called once
    // the pool itself is destroyed.
    std::vector<SceneObject*> busy() {
        std::vector<SceneObject*> out;
        for (const ObjectRef& c : pool->poolDictionary.at(kSplash)) {
            if (c && c->activeInHierarchy()) out.push_back(c.get());
        }
        return out;
    }

    // Declared ahead of the attachment that takes a reference to it: members are built in this
    // order and destroyed in reverse, so the store outlives its user.
    std::unique_ptr<SettingsStore> store = SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    ComponentRegistry registry;
    Scene scene;
    // Comes after the registry and the scene, which it is constructed with.
    std::unique_ptr<AssetLibrary> assets;
    // These pointers are borrowed from the scene, which owns the objects. After a test destroys
    // one, its pointer dangles, and the static instance pointers are what can still be asked.
    SceneObject* layer = nullptr;
    Canvas* canvas = nullptr;
    game::UIManager* ui = nullptr;
    PoolSystem* pool = nullptr;
    VfxManager* vfx = nullptr;
};

// All four asks come within one tick, so no copy can finish in between. The second half then waits
// for the first copy to end and asks again at once.
TEST_F(InterfaceEffectsTest, APoolOfThreeAskedFourTimesDuringOneSplashRefusesTheFourthUntilOneHasSwitchedItselfOff) {
    ASSERT_EQ(PoolSystem::instance, pool);
    // A reference, not a copy, so the later size check sees the queue as the spawns have left it.
    const auto& queue = pool->poolDictionary.at(kSplash);
    ASSERT_EQ(queue.size(), 3u);
    for (const ObjectRef& c : queue) {
        EXPECT_FALSE(c->activeSelf()) << "built switched off";
        EXPECT_EQ(c->transform().parent(), &pool->transform());
    }

    for (int i = 0; i < 4; ++i) splash();
    std::vector<SceneObject*> shown = busy();
    ASSERT_EQ(shown.size(), 3u) << "the fourth ask found every copy busy";
    for (SceneObject* c : shown) EXPECT_EQ(c->transform().parent(), &layer->transform());
    EXPECT_EQ(queue.size(), 3u) << "a refusal keeps every copy in the queue";

    // The splashes play out and switch themselves off; until then nothing more is handed out.
    double freed = -1.0;
    const double start = scene.clock().time();
    // Gives up after 128 ticks, two seconds. If no copy has come free by then, freed is still -1
    // and the lower bound below fails.
    for (int i = 0; i < 128 && freed < 0.0; ++i) {
        frames(1);
        // The three started together and may end on the same tick, so the check after the new ask
        // is against this count plus one, not against three.
        const std::size_t still = busy().size();
        if (still < 3u) {
            splash();
            EXPECT_EQ(busy().size(), still + 1) << "a copy that has switched itself off is handed out again";
            freed = scene.clock().time() - start;
        }
    }
    // In ticks, the two bounds allow from 20 (0.3125 s) to 47 (about 0.734 s).
    EXPECT_GT(freed, 0.3) << "a splash is seen for a moment";
    EXPECT_LT(freed, 0.75) << "and is short";
}

// Calls the pool directly to see the order in which copies are handed out. A copy goes to the back
// of the queue when it is handed out, so with all three out the order is first, second, third
// again.
TEST_F(InterfaceEffectsTest, HandedOutCopiesRotateThroughTheQueueAndAnUnknownTagGetsNothing) {
    SceneObject& list = scene.createObject("List", layer);
    SceneObject* first = pool->SpawnFromPool(kSplash, &list.transform());
    SceneObject* second = pool->SpawnFromPool(kSplash, &list.transform());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &list.transform());
    EXPECT_EQ(pool->SpawnFromPool("leaderboard", &list.transform()), nullptr);

    SceneObject* third = pool->SpawnFromPool(kSplash, &list.transform());
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    // All three copies are active, so the search finds none free and answers null instead of
    // making a fourth.
    EXPECT_EQ(pool->SpawnFromPool(kSplash, &list.transform()), nullptr);

    // Only the second is free: the search walks past the busy ones and leaves them queued behind it.
    second->setActive(false);
    // From first, second, third: the busy first goes to the back, then the free second is taken
    // and goes behind it, which leaves third, first, second. The copy also moves from the list to
    // the layer here, which spares it when the list is destroyed below.
    EXPECT_EQ(pool->SpawnFromPool(kSplash, &layer->transform()), second);
    const auto& queue = pool->poolDictionary.at(kSplash);
    std::vector<SceneObject*> order;
    for (const ObjectRef& c : queue) order.push_back(c.get());
    EXPECT_EQ(order, (std::vector<SceneObject*>{third, first, second}));

    // Copies destroyed with the parent they were handed to leave the queue; the others still serve.
    scene.destroy(list);
    // The first and third copies were children of the list and go with it. Their references must
    // not stop the search from reaching the second.
    frames(1);
    second->setActive(false);
    EXPECT_EQ(pool->SpawnFromPool(kSplash, &layer->transform()), second);
    EXPECT_EQ(queue.size(), 1u);
}

// Each row builds an effect with the given children and reads their stop actions back as a string.
// With "P-P" the first child is set, the second has no system and ends the walk, and the third
// keeps its own action, giving "D-N". The last row shows that the root needs no system for its
// children to be walked.
TEST_F(InterfaceEffectsTest, TheStopActionWalkEndsAtTheFirstChildWithoutAParticleSystem) {
    struct Case {
        const char* name;
        bool rootSystem;
        const char* children;  // 'P': a child with a particle system, '-': one without
        const char* expected;  // the children's stop actions afterwards: 'D' disable, 'N' none, '-' no system
    };
    const Case cases[] = {
        {"a gap second", true, "P-P", "D-N"},
        {"a gap first", true, "-PP", "-NN"},
        {"no gap", true, "PPP", "DDD"},
        {"no children", true, "", ""},
        {"no system on the root", false, "PP-P", "DD-N"},
    };
    for (const Case& c : cases) {
        SceneObject& root = scene.createObject("Effect");
        if (c.rootSystem) root.addComponent<ParticleSystem>();
        for (const char* k = c.children; *k; ++k) {
            SceneObject& child = scene.createObject("Part", &root);
            if (*k == 'P') child.addComponent<ParticleSystem>();
        }
        VfxManager::MakeParticleSystemDisableAfterPlay(root);
        if (c.rootSystem) {
            EXPECT_EQ(root.getComponent<ParticleSystem>()->stopAction, StopAction::Disable) << c.name;
        }
        // One character per child, in child order, so a mismatch shows which child went wrong.
        std::string got;
        for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
            const ParticleSystem* ps = root.transform().child(i).object().getComponent<ParticleSystem>();
            got += !ps ? '-' : ps->stopAction == StopAction::Disable ? 'D' : 'N';
        }
        EXPECT_EQ(got, c.expected) << c.name;
        scene.destroy(root);
    }
}

// Checks the placement twice: from the copy's own rect and systems just after the ask, then from
// the vertices drawn one frame later.
TEST_F(InterfaceEffectsTest, ASplashLandsOnTheAskedPixelUnderTheInterfaceLayerUnturnedAtTheAskedScale) {
    // The pool's own turn would carry over to a copy placed with its world values.
    for (const ObjectRef& c : pool->poolDictionary.at(kSplash)) c->transform().setLocalEulerAngles({0, 0, 30});
    const glm::vec2 pixel(300.0f, 700.0f);
    splash(pixel, 42.0f);
    const std::vector<SceneObject*> shown = busy();
    ASSERT_EQ(shown.size(), 1u);
    SceneObject& copy = *shown.front();
    EXPECT_EQ(copy.transform().parent(), &layer->transform());
    // Compared in pixels, since the canvas units differ from them on this display.
    const glm::vec2 at = copy.getComponent<RectLayout>()->pivotPixel();
    EXPECT_NEAR(at.x, pixel.x, 1e-2f);
    EXPECT_NEAR(at.y, pixel.y, 1e-2f);
    // A quaternion and its negative are the same turn, so the absolute dot product with the
    // identity is 1 exactly when the copy is unturned.
    EXPECT_NEAR(std::abs(glm::dot(copy.transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    const std::vector<ParticleSystem*> parts = copy.getComponentsInChildren<ParticleSystem>();
    ASSERT_EQ(parts.size(), 2u) << "the dots and their glow";
    for (const ParticleSystem* ps : parts) {
        // The asked size arrives as the scale of each particle system, the glow's included.
        EXPECT_FLOAT_EQ(ps->scale, 42.0f);
        EXPECT_EQ(ps->stopAction, StopAction::Disable);
        EXPECT_TRUE(ps->isEmitting());
    }

    // What is drawn is on the interface, above the canvas, around that pixel.
    frames(1);
    // The bounds start inside out, so the first vertex replaces both. If nothing matched the
    // filter, lo stays above hi and the assertion below fails.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const DrawBatch& b : scene.system<DrawQueue>().batches()) {
        // Keeps to the screen-space batches on the canvas's effect layer, so other drawing cannot
        // widen the bounds.
        if (b.space != DrawSpace::Screen || b.layer != canvas->effectLayer()) continue;
        for (const DrawVertex& v : b.vertices) {
            lo = glm::min(lo, glm::vec2(v.position));
            hi = glm::max(hi, glm::vec2(v.position));
        }
    }
    ASSERT_LT(lo.x, hi.x) << "particles were drawn on the canvas's effect layer";
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, pixel.x, 10.0f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, pixel.y, 10.0f);
    // Scale 42 on a display of half the layout's size gives 42 * 0.5 = 21 pixels a metre, so 60
    // pixels allow a spread of just under 2.9 metres.
    EXPECT_LT(hi.x - lo.x, 60.0f) << "a burst in its first frame, a metre at scale 42 is 21 pixels here";
}

// The glow switches itself off while its parent is still on. Turning the parent on again does not
// restore a child's own switch, so reuse has to turn the children on as well.
TEST_F(InterfaceEffectsTest, AReusedSplashShowsItsGlowAgain) {
    // Uses up the whole pool, so that the next ask after these comes round to the first copy.
    for (int i = 0; i < 3; ++i) splash();
    SceneObject* first = busy().front();
    SceneObject& glow = first->transform().child(0).object();
    bool glowWentFirst = false;
    for (int i = 0; i < 64 && first->activeSelf(); ++i) {
        frames(1);
        if (!glow.activeSelf() && first->activeSelf()) glowWentFirst = true;
    }
    ASSERT_FALSE(first->activeSelf());
    ASSERT_TRUE(glowWentFirst) << "the glow is over before the dots and switches itself off";
    // Another half second, in which the other two copies also finish.
    frames(32);
    ASSERT_TRUE(busy().empty());

    splash();
    ASSERT_TRUE(first->activeSelf()) << "the first copy comes round again";
    EXPECT_TRUE(glow.activeSelf());
    EXPECT_TRUE(glow.getComponent<ParticleSystem>()->isEmitting());
}

// Takes away one thing the spawner needs after another: a known tag, the interface manager, then
// the pool.
TEST_F(InterfaceEffectsTest, NothingIsShownForAnUnknownTagWithoutTheInterfaceLayerOrWithoutAPool) {
    splash({300, 700}, 100.0f, "sparkles");
    EXPECT_TRUE(busy().empty());

    // Destroys the manager component alone; the layer object and its canvas stay.
    scene.destroy(*ui);
    frames(1);
    ASSERT_EQ(game::UIManager::Instance, nullptr);
    splash();
    EXPECT_TRUE(busy().empty()) << "no copy is taken when there is nowhere to show it";

    scene.destroy(pool->object());
    frames(1);
    ASSERT_EQ(PoolSystem::instance, nullptr);
    splash();  // nothing to take from: a quiet no-op
}

// The instance pointer is claimed by a pool when none is live. Destroying that pool also destroys
// copies that now sit under another parent.
TEST_F(InterfaceEffectsTest, TheFirstPoolStaysInChargeAndTakesItsHandedOutCopiesAlongWhenItGoes) {
    scene.beginBatch();
    PoolSystem& later = scene.createObject("LaterPool").addComponent<PoolSystem>();
    later.pools = {{kSplash, TemplateRef{"templates/fx/yellow_splash.json"}, 1}};
    scene.endBatch();
    EXPECT_EQ(PoolSystem::instance, pool) << "a later pool does not replace a live one";

    splash();
    // Held as a reference that can tell when its object is gone; a plain pointer would dangle
    // after the destroy below.
    const ObjectRef shown = busy().front();
    ASSERT_EQ(shown->transform().parent(), &layer->transform());
    EXPECT_TRUE(layer->persistent()) << "the interface layer outlives the level";
    scene.destroy(pool->object());
    frames(1);
    EXPECT_FALSE(shown) << "the copy under the interface layer went with its pool";
    // The later pool is still alive here, yet it does not step into the empty place; a newly made
    // one does.
    EXPECT_EQ(PoolSystem::instance, nullptr);
    EXPECT_TRUE(later.poolDictionary.at(kSplash).front()) << "the other pool's copies stay";

    scene.beginBatch();
    PoolSystem& next = scene.createObject("NextPool").addComponent<PoolSystem>();
    scene.endBatch();
    EXPECT_EQ(PoolSystem::instance, &next) << "the first one made while none lives";
}

// The second entry asks for five more under the same tag. The child count of 2, not 7, shows that
// its copies are not even built.
TEST_F(InterfaceEffectsTest, ARepeatedTagKeepsTheFirstPoolsCopies) {
    scene.beginBatch();
    SceneObject& o = scene.createObject("TwoPools");
    PoolSystem& twice = o.addComponent<PoolSystem>();
    twice.pools = {{kSplash, TemplateRef{"templates/fx/yellow_splash.json"}, 2},
                   {kSplash, TemplateRef{"templates/fx/yellow_splash.json"}, 5}};
    scene.endBatch();
    EXPECT_EQ(twice.poolDictionary.at(kSplash).size(), 2u);
    EXPECT_EQ(o.transform().childCount(), 2u) << "no copies are made that nobody could ask for";
}

// Moves a rect nested in a scaled, offset panel, and checks the path by its pixels at the start,
// the middle and the end.
TEST_F(InterfaceEffectsTest, TheInterfaceMoveTakesThePivotToAPixelWithTheSharedStep) {
    Runner& runner = scene.createObject("Runner").addComponent<Runner>();
    SceneObject& panel = scene.createObject("Panel", layer);
    auto& panelRect = panel.addComponent<RectLayout>();
    panelRect.anchoredPosition = {-100.0f, 50.0f};
    panel.transform().setLocalScale({2.0f, 2.0f, 1.0f});  // pixels, not the parent's units, are what count
    auto& coin = scene.createObject("Coin", &panel).addComponent<RectLayout>();
    const glm::vec2 from = coin.pivotPixel();
    const glm::vec2 to(500.0f, 900.0f);

    runner.startRoutine(game::Helper::MovetoPoint(&coin, to, 0.0f));
    frames(2);
    EXPECT_EQ(coin.pivotPixel(), from) << "a duration of 0 touches nothing";

    runner.startRoutine(game::Helper::MovetoPoint(&coin, to, 0.5f));  // 32 steps of kDt
    const glm::vec2 first = coin.pivotPixel();
    EXPECT_NEAR(glm::distance(first, glm::mix(from, to, 1.0f / 32.0f)), 0.0f, 1e-2f) << "the first step at once";
    // startRoutine() has already made step 1, so 15 frames reach step 16 of 32, the halfway point,
    // and 16 more reach the end.
    frames(15);
    EXPECT_NEAR(glm::distance(coin.pivotPixel(), glm::mix(from, to, 0.5f)), 0.0f, 1e-2f) << "straight and even";
    frames(16);
    EXPECT_NEAR(glm::distance(coin.pivotPixel(), to), 0.0f, 1e-2f);
    glm::vec2 pixel;
    // The result comes back through the second argument, and the return value says whether the
    // object is on a canvas at all.
    ASSERT_TRUE(game::Helper::InterfacePixel(coin.object(), pixel));
    EXPECT_EQ(pixel, coin.pivotPixel());
    EXPECT_FALSE(game::Helper::InterfacePixel(runner.object(), pixel)) << "off any canvas";
}

}  // namespace
