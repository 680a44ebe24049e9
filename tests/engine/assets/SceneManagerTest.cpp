/*
 * Checks how the active scene is switched, either at once or at the end of a frame. The fixture
 * writes two scenes and a build list, and a scene's index is its place in that list. The manager
 * is built from the list and reports finished loads to a listener, which keeps their indexes in
 * order. A deferred request does nothing until scene.frame runs, so the tests step frames by hand.
 */
#include "AssetTestSupport.h"
#include "engine/assets/SceneManager.h"

using namespace assets_test;

namespace {

struct LoadListener {
    std::vector<int> loaded;
    void onLoaded(int index) { loaded.push_back(index); }
};

class AssetSceneManager : public AssetTest {
protected:
    AssetSceneManager() {
        write("scenes/boot.json", R"({ "objects": [
            { "name": "Boot", "components": [ { "type": "Counter" } ], "children": [ { "name": "Music" } ] } ] })");
        write("scenes/ranch.json",
              R"({ "objects": [ { "name": "Ranch", "components": [ { "type": "Counter" } ] } ] })");
        write("scenes/build.json", R"({ "scenes": ["scenes/boot.json", "scenes/ranch.json"] })");
        manager = std::make_unique<SceneManager>(*assets, scene, assets->readBuildList());
        manager->sceneLoaded.add(&listener, &LoadListener::onLoaded);
    }
    // Ends the manager while the listener it reports to, and the scene and assets it was given,
    // still exist.
    ~AssetSceneManager() override { manager.reset(); }

    LoadListener listener;
    std::unique_ptr<SceneManager> manager;
};

}  // namespace

TEST_F(AssetSceneManager, ADeferredLoadReplacesTheLevelAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    EXPECT_EQ(manager->sceneCount(), 2u);
    EXPECT_EQ(manager->activeSceneIndex(), -1);
    manager->loadSceneNow(0);
    EXPECT_EQ(manager->activeSceneIndex(), 0);
    EXPECT_EQ(listener.loaded, std::vector<int>{0});

    SceneObject& ui = scene.createObject("UI");
    scene.keepAcrossLoads(ui);
    // Music is a child of Boot, which the load destroys, so afterwards it is looked up as a root,
    // under the path Music.
    scene.keepAcrossLoads(*scene.find("Boot/Music"));
    journal.clear();

    manager->loadScene(1);
    EXPECT_NE(scene.find("Boot"), nullptr);  // nothing happens before the frame ends
    EXPECT_EQ(scene.find("Ranch"), nullptr);
    EXPECT_EQ(manager->activeSceneIndex(), 0);

    scene.frame(1.0f / 60.0f);
    EXPECT_EQ(scene.find("Boot"), nullptr);
    EXPECT_NE(scene.find("Ranch"), nullptr);
    EXPECT_NE(scene.find("UI"), nullptr);
    EXPECT_NE(scene.find("Music"), nullptr);
    EXPECT_EQ(manager->activeSceneIndex(), 1);
    EXPECT_EQ(listener.loaded, (std::vector<int>{0, 1}));
    // The old level is gone, callbacks and all, before the new one is created.
    const auto destroyed = std::find(journal.begin(), journal.end(), "Boot.Counter:destroy");
    const auto created = std::find(journal.begin(), journal.end(), "Ranch.Counter:create");
    ASSERT_NE(destroyed, journal.end());
    // Both iterators point into the same vector, so the smaller one is the earlier callback.
    EXPECT_LT(destroyed, created);

    scene.frame(1.0f / 60.0f);  // a load happens once
    EXPECT_EQ(listener.loaded, (std::vector<int>{0, 1}));
}

TEST_F(AssetSceneManager, TheLastRequestOfAFrameWinsAndBadIndexesAreRefused) {
    manager->loadScene(1);
    manager->loadScene(0);
    scene.frame(1.0f / 60.0f);
    // The request for scene 1 is dropped without a report; the listener hears only of 0.
    EXPECT_EQ(listener.loaded, std::vector<int>{0});
    EXPECT_NE(scene.find("Boot"), nullptr);
    EXPECT_EQ(scene.find("Ranch"), nullptr);
    // With two scenes, only 0 and 1 are valid. A bad index throws in the call itself, even for a
    // deferred load, rather than at the end of the frame.
    EXPECT_THROW(manager->loadScene(2), std::out_of_range);
    EXPECT_THROW(manager->loadSceneNow(-1), std::out_of_range);
}
