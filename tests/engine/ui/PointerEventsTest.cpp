// What an element hears of a pointer that pressed it: the press, each move while held and the
// release, in order and as pixels, before a button there clicks; a shrunk dialog does not answer keys;
// a list layout stands its children in a column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialogKeys.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/PointerEvents.h"

using namespace engine;

namespace {

// Pointer events and clicks go into one list, so their order relative to each other can be checked
// as well as their content.
struct Heard {
    std::vector<std::string> log;
};

class PointerEventsTest : public uitest::UiScene {};

TEST_F(PointerEventsTest, ThePressedElementHearsPressDragsAndReleaseBeforeItsButtonClicks) {
    Image& img = imageAt("Handle", {300, 300}, {200, 200});
    Button& button = img.object().addComponent<Button>();
    SceneObject& inner = scene.createObject("Inner", &img.object());
    inner.addComponent<RectLayout>().stretch();
    inner.addComponent<Image>();  // the press lands on a child: its parent's events hear it
    PointerEvents& events = img.object().addComponent<PointerEvents>();
    Heard heard;
    // Builds a handler that logs its name and the position cut to whole pixels. It holds a
    // reference to the local log, so no handler may fire after the test body has ended.
    const auto note = [&heard](const char* what) {
        return std::function<void(glm::vec2)>([&heard, what](glm::vec2 p) {
            heard.log.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        });
    };
    events.onPress.add(&heard, note("press"));
    events.onDrag.add(&heard, note("drag"));
    events.onRelease.add(&heard, note("release"));
    button.onClick.add(&heard, std::function<void()>([&heard] { heard.log.push_back("click"); }));

    ASSERT_TRUE(ui().pointerDown(1, {300, 300}));
    ui().pointerMove(1, {310, 305});
    ui().pointerMove(2, {900, 900});  // another finger, never down: nobody hears it
    ui().pointerMove(1, {320, 310});
    ui().pointerUp(1, {320, 310});
    const std::vector<std::string> expected = {"press 300,300", "drag 310,305", "drag 320,310", "release 320,310",
                                               "click"};
    // Comparing the whole list also proves what is absent: no entry from finger 2, and no click
    // before the release.
    EXPECT_EQ(heard.log, expected);

    heard.log.clear();
    ui().pointerDown(3, {900, 900});  // elsewhere
    // The handle spans 200 to 400 both ways, so this release is over it, but neither a release nor
    // a click may be logged. The last known position still follows the finger, even after it is
    // lifted.
    ui().pointerUp(3, {300, 300});
    EXPECT_TRUE(heard.log.empty()) << "a press that began elsewhere is not this element's";
    EXPECT_TRUE(ui().hasPointer());
    EXPECT_EQ(ui().pointerPixel(), glm::vec2(300, 300));
}

TEST_F(PointerEventsTest, ADialogShrunkToNothingDoesNotAnswerEnter) {
    int clicks = 0;
    Image& back = imageAt("Back", {300, 300}, {100, 100});
    Button& backButton = back.object().addComponent<Button>();
    backButton.onClick.add(&clicks, std::function<void()>([&clicks] { ++clicks; }));
    back.object().addComponent<DialogKeys>().defaultButton = &backButton;
    Image& front = imageAt("Front", {600, 300}, {100, 100});
    Button& frontButton = front.object().addComponent<Button>();
    // Front is made after Back, so it would be asked first if it were showing. Its button has no
    // listener: had it taken the key, the count would have stayed at 0.
    front.object().addComponent<DialogKeys>().defaultButton = &frontButton;
    front.object().transform().setLocalScale(glm::vec3(0.0f));  // put away
    EXPECT_TRUE(ui().submit());
    EXPECT_EQ(clicks, 1) << "the shown dialog below answers";
}

TEST_F(PointerEventsTest, AListLayoutStandsItsActiveChildrenInAColumnInChildOrder) {
    SceneObject& list = scene.createObject("List", canvasObject);
    list.addComponent<RectLayout>().sizeDelta = {400, 0};
    ListLayout& layout = list.addComponent<ListLayout>();
    layout.spacing = 10.0f;
    const float heights[] = {50, 80, 30, 60};
    std::vector<RectLayout*> rows;
    for (int i = 0; i < 4; ++i) {
        SceneObject& row = scene.createObject("Row" + std::to_string(i), &list);
        rows.push_back(&row.addComponent<RectLayout>());
        rows.back()->sizeDelta = {0, heights[i]};
    }
    // Both changes come before arrange(), which works from the active state and sibling order it
    // finds.
    rows[2]->object().setActive(false);
    rows[3]->object().transform().setSiblingIndex(0);  // moved to the top
    layout.arrange();
    EXPECT_FLOAT_EQ(rows[3]->anchoredPosition.y, 0.0f);
    // The order is now row 3, row 0, row 1. Row 0 starts below 60 of height and 10 of spacing, at
    // -70; row 1 another 50 + 10 lower, at -130.
    EXPECT_FLOAT_EQ(rows[0]->anchoredPosition.y, -70.0f);
    EXPECT_FLOAT_EQ(rows[1]->anchoredPosition.y, -130.0f);
    // The list takes the height of its content, 210: spacing stands only between shown rows, with
    // none after the last and none for the row that is switched off.
    EXPECT_FLOAT_EQ(list.getComponent<RectLayout>()->sizeDelta.y, 60 + 10 + 50 + 10 + 80);
    EXPECT_EQ(rows[3]->object().transform().siblingIndex(), 0u);
    EXPECT_EQ(rows[0]->object().transform().siblingIndex(), 1u);
}

}  // namespace
