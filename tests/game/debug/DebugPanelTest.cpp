// The debug panel: its opening button lists every level of the build and loads the one tapped; a
// press dragged away opens nothing; every load closes the panel again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"
#include "game/debug/DebugController.h"
#include "game/debug/DebugMenu.h"
#include "game/debug/DebugSceneManagement.h"
#include "game/ui/InterfaceWorld.h"

namespace {

using uimanager_test::InterfaceWorld;

// Builds the panel by hand: a root with the controller, the opening button below it, and a menu
// holding the list whose content object receives the level buttons. The tests then act through
// real pointer events and button clicks.
class DebugPanel : public ::testing::Test {
protected:
    DebugPanel() : w(4) {
        // The template below gives its component types as text, so these four are registered under
        // exactly those names.
        w.registry.add<engine::RectLayout>("RectLayout");
        w.registry.add<engine::Image>("Image");
        w.registry.add<engine::Button>("Button");
        w.registry.add<engine::Label>("Label");
        // The path must match the one given to buttonPrefab further down. The Label on the child
        // is what the tests read the level's caption from.
        w.write("templates/level_button.json", R"({ "root": { "name": "LevelButton", "components": [
            { "type": "RectLayout", "sizeDelta": [400, 100] }, { "type": "Image" }, { "type": "Button" } ],
            "children": [ { "name": "Text", "components": [ { "type": "RectLayout" }, { "type": "Label" } ] } ] } })");

        // The objects refer to each other, so controller, opener, menu and content are all linked
        // up before the batch ends.
        w.scene.beginBatch();
        engine::SceneObject& root = w.scene.createObject("Debug");
        root.addComponent<engine::Canvas>();
        w.scene.keepAcrossLoads(root);  // part of the interface layer, which outlives levels
        controller = &root.addComponent<game::DebugController>();
        engine::SceneObject& open = w.scene.createObject("Open", &root);
        auto& rect = open.addComponent<engine::RectLayout>();
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.anchoredPosition = {200.0f, 300.0f};
        rect.sizeDelta = {110.0f, 110.0f};
        open.addComponent<engine::Image>();
        open.addComponent<engine::Button>();
        open.addComponent<engine::PointerEvents>();
        opener = &open.addComponent<game::DebugSceneManagement>();
        opener->buttonPrefab = engine::TemplateRef{"templates/level_button.json"};
        engine::SceneObject& menu = w.scene.createObject("Menu", &root);
        menu.addComponent<engine::RectLayout>();
        controller->debugMenu = &menu.addComponent<game::DebugMenu>();
        w.scene.createObject("Backdrop", &menu).addComponent<engine::RectLayout>();
        engine::SceneObject& list = w.scene.createObject("List", &menu);
        list.addComponent<engine::RectLayout>();
        engine::SceneObject& content = w.scene.createObject("Content", &list);
        content.addComponent<engine::RectLayout>();
        opener->contentObject = &content;
        controller->debugScene = opener;
        // The panel starts closed, which is the state every test's first press relies on.
        menu.setActive(false);
        w.scene.endBatch();

        // UIManager is handed the root object here, not the controller component on it.
        w.makeInterface([&](game::UIManager& u) { u._debugController = &root; });
        w.seconds(1.0f);  // the first level stands
        // Done last, so that each test starts with the opening button in use. The test without the
        // debug tools turns this off again itself.
        controller->SetAvailable(true);
    }

    engine::UiSystem& ui() { return w.scene.system<engine::UiSystem>(); }
    // Worked out anew on each call, because a drag leaves the button somewhere else.
    glm::vec2 openerPixel() { return opener->object().getComponent<engine::RectLayout>()->pivotPixel(); }
    // Subtracting the image of the canvas origin removes any offset and leaves just the scale: if
    // (0, 0) and (1, 1) fell on pixels (100, 50) and (102, 52), the result would be (2, 2).
    glm::vec2 pixelsPerUnit() {
        const engine::Canvas* c = opener->object().getComponentInParent<engine::Canvas>();
        return c->canvasToPixel({1.0f, 1.0f}) - c->canvasToPixel({0.0f, 0.0f});
    }
    // A finger on the opening button, moved `units` canvas units to the right in steps, then lifted.
    void press(float units) {
        // Both values are fixed before the finger goes down. The button moves with the finger, so
        // reading its pixel again during the drag would add the distance already covered.
        const glm::vec2 at = openerPixel();
        const glm::vec2 by = glm::vec2(units, 0.0f) * pixelsPerUnit();
        ASSERT_TRUE(ui().pointerDown(1, at));
        // Four equal steps with a frame after each: a press of 20 units passes through 5, 10, 15
        // and 20. With 0 units the same moves are sent on the spot, so even a tap includes move
        // events.
        for (int i = 1; i <= 4; ++i) {
            ui().pointerMove(1, at + by * (static_cast<float>(i) / 4.0f));
            w.frames(1);
        }
        ui().pointerUp(1, at + by);
        w.frames(1);
    }
    bool menuOpen() { return controller->debugMenu->object().activeSelf(); }
    std::vector<engine::SceneObject*> levelButtons() {
        std::vector<engine::SceneObject*> out;
        engine::Transform& content = opener->contentObject->transform();
        for (std::size_t i = 0; i < content.childCount(); ++i) {
            // A child that is destroyed but still attached does not count as a button.
            if (!content.child(i).object().destroyed()) out.push_back(&content.child(i).object());
        }
        return out;
    }

    InterfaceWorld w;
    game::DebugController* controller = nullptr;
    game::DebugSceneManagement* opener = nullptr;
};

TEST_F(DebugPanel, ATapListsEveryLevelAndEachButtonLoadsItsOwnIndexThenThePanelCloses) {
    // All four rounds share one world, so each round also shows that the panel can be opened again
    // after a load.
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE("level button " + std::to_string(chosen + 1));
        press(0.0f);
        ASSERT_TRUE(menuOpen());
        EXPECT_FALSE(opener->object().activeSelf()) << "the opening button hides while the panel is open";
        const std::vector<engine::SceneObject*> buttons = levelButtons();
        ASSERT_EQ(buttons.size(), 4u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->getComponentInChildren<engine::Label>()->text, "Level " + std::to_string(i + 1));
        }
        // The list of items keeps growing while the content object holds only the current buttons:
        // on the third opening there are 12 items but 4 live buttons.
        EXPECT_EQ(controller->items.size(), static_cast<std::size_t>(4 * (chosen + 1))) << "each opening adds its own";

        const std::size_t loads = w.loads.size();
        ASSERT_TRUE(buttons[static_cast<std::size_t>(chosen)]->getComponent<engine::Button>()->click());
        // Checked before any frame runs: the click itself sets the level, and the load is recorded
        // within the next two frames.
        EXPECT_EQ(game::UIManager::Instance->currentLevel, chosen);
        w.frames(2);
        ASSERT_EQ(w.loads.size(), loads + 1);
        EXPECT_EQ(w.loads.back(), chosen);
        EXPECT_FALSE(menuOpen()) << "a load closes the panel";
        EXPECT_TRUE(opener->object().activeSelf());
        EXPECT_TRUE(levelButtons().empty()) << "its buttons go with it";
    }
}

TEST_F(DebugPanel, APressThatMovesTheButtonFifteenUnitsOrMoreOpensNothing) {
    struct Case {
        float units;
        bool opens;
    };
    // The limit itself counts as a drag: 15 units open nothing, 10 still open the panel.
    for (const Case c : {Case{20.0f, false}, Case{15.0f, false}, Case{10.0f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(std::to_string(c.units) + " units");
        // Taken for each case, since earlier drags may have left the button away from where it was
        // built.
        const glm::vec2 before = opener->object().getComponent<engine::RectLayout>()->anchoredPosition;
        press(c.units);
        // The press is sent in pixels, yet the opener's own start and end points must lie the
        // given number of canvas units apart.
        EXPECT_NEAR(glm::distance(opener->startPos, opener->endPos), c.units, 0.01f);
        EXPECT_NEAR(opener->object().getComponent<engine::RectLayout>()->anchoredPosition.x - before.x, c.units, 0.01f)
            << "the button follows the finger";
        EXPECT_EQ(menuOpen(), c.opens);
        EXPECT_EQ(levelButtons().size(), c.opens ? 4u : 0u);
        // Closing also clears the buttons: the case of 0 units follows one that opened the panel
        // and still expects 4, not 8.
        controller->CloseDebug();
        w.frames(1);
    }
}

TEST_F(DebugPanel, WithoutTheDebugToolsTheOpeningButtonStaysOffEvenAfterALoad) {
    controller->SetAvailable(false);
    EXPECT_FALSE(opener->object().activeSelf());
    // A load normally brings the opening button back along with closing the panel. Here it must
    // leave the button off.
    w.scenes->loadScene(2);
    w.frames(2);
    EXPECT_FALSE(opener->object().activeSelf());
    controller->SetAvailable(true);
    EXPECT_TRUE(opener->object().activeSelf());
}

}  // namespace
