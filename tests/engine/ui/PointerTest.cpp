/*
 * Drives UiSystem with made-up finger presses, moves and releases and checks which element reacts.
 * The shared fixture gives a canvas where one unit is one pixel and y grows upwards, so the
 * numbers in a test are both canvas and screen positions. Presses go straight to UiSystem and take
 * effect without a frame; frames run only where a test needs drawing or the passing of time. Later
 * tests scroll a list, press dialog buttons through submit and cancel, and touch a canvas placed
 * in the world through a camera.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialogKeys.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace {

// Counts the clicks it hears.
struct Clicks {
    int count = 0;
    void heard() { ++count; }
};

class Pointers : public uitest::UiScene {
protected:
    // A full-screen joystick under everything else on the canvas.
    Joystick& fullScreenStick() {
        // Later siblings lie on top, so call this before making the elements that should cover the
        // stick.
        SceneObject& o = scene.createObject("Stick", canvasObject);
        o.addComponent<RectLayout>().stretch();
        return o.addComponent<Joystick>();
    }
    // The picture is what a press hits, and the button on the same object reacts to it. The
    // listener is bound to the address of `clicks`, so the counter has to outlive the last click
    // the test makes.
    Button& buttonAt(const std::string& name, glm::vec2 centre, glm::vec2 size, Clicks& clicks,
                     SceneObject* parent = nullptr) {
        Image& img = imageAt(name, centre, size, parent);
        Button& b = img.object().addComponent<Button>();
        b.onClick.add(&clicks, &Clicks::heard);
        return b;
    }
    // Down and up at one point with no move and no frame between them.
    void tap(glm::vec2 at, int id = 1) {
        ui().pointerDown(id, at);
        ui().pointerUp(id, at);
    }
};

// Buy covers x 200..400 and Later 300..500, both at y 200..400. So x 250 is on Buy alone, and x
// 350 is on both and shows which one wins. Ghost covers both points and must not matter.
TEST_F(Pointers, TheTopmostRaycastTargetTakesThePress) {
    Joystick& stick = fullScreenStick();
    Clicks clicks;
    Button& buy = buttonAt("Buy", {300, 300}, {200, 200}, clicks);
    Image& later = imageAt("Later", {400, 300}, {200, 200});      // a later sibling, overlapping Buy's right half
    Image& ghost = imageAt("Ghost", {300, 300}, {400, 400});      // on top, but lets presses through
    ghost.raycastTarget = false;
    Label& caption = scene.createObject("Caption", &buy.object()).addComponent<Label>();  // labels too
    caption.object().addComponent<RectLayout>().stretch();

    EXPECT_EQ(ui().elementAt({250, 300}), &buy.object()) << "under the ghost and the label, Buy is on top";
    EXPECT_EQ(ui().elementAt({350, 300}), &later.object()) << "the later sibling is above Buy";
    EXPECT_EQ(ui().elementAt({900, 900}), nullptr) << "the joystick is not a target itself";

    // The result tells whether an interface element took the press. False does not mean the press
    // is lost: it is then free for the joystick, as the second press shows.
    EXPECT_TRUE(ui().pointerDown(1, {250, 300})) << "a button over the joystick area wins";
    EXPECT_FALSE(stick.visible());
    ui().pointerUp(1, {250, 300});
    EXPECT_EQ(clicks.count, 1);

    EXPECT_FALSE(ui().pointerDown(2, {900, 900})) << "nothing there: the joystick takes it";
    EXPECT_TRUE(stick.visible());
    ui().pointerUp(2, {900, 900});
}

TEST_F(Pointers, LaterCanvasesAreOnTopAndInactiveElementsAreNotThere) {
    Clicks under, over;
    buttonAt("Under", {300, 300}, {200, 200}, under);
    SceneObject& popupObject = scene.createObject("Popup");
    Canvas& popup = popupObject.addComponent<Canvas>();
    popup.sortOrder = 1;
    // Over covers 250..350 and lies wholly inside Under's 200..400, so a tap at the middle hits
    // both and only the canvas order can decide.
    buttonAt("Over", {300, 300}, {100, 100}, over, &popupObject);
    tap({300, 300});
    EXPECT_EQ(over.count, 1);
    EXPECT_EQ(under.count, 0);

    // No frame runs between closing the popup and the tap, so the search for a target has to look
    // at the active state as it is now.
    popupObject.setActive(false);
    tap({300, 300});
    EXPECT_EQ(under.count, 1) << "a closed popup does not block";
}

TEST_F(Pointers, AButtonClicksOnlyWhenReleasedOnIt) {
    Clicks clicks;
    Button& b = buttonAt("Buy", {300, 300}, {200, 200}, clicks);
    // A second target, so that a press can begin or end on something other than the button. The
    // point 700, 700 used below is on neither picture.
    imageAt("Elsewhere", {800, 800}, {100, 100});

    ui().pointerDown(1, {300, 300});
    EXPECT_TRUE(b.pressed());
    ui().pointerMove(1, {700, 700});
    EXPECT_FALSE(b.pressed()) << "dragged off: no longer shown pressed";
    ui().pointerUp(1, {800, 800});
    EXPECT_EQ(clicks.count, 0) << "released elsewhere";

    ui().pointerDown(1, {800, 800});
    ui().pointerUp(1, {300, 300});
    EXPECT_EQ(clicks.count, 0) << "pressed elsewhere, released on it";

    // Leaving the button does not give up the press. What counts is that it began on the button
    // and that the finger is over it at release; 320, 310 is inside 200..400.
    ui().pointerDown(1, {300, 300});
    ui().pointerMove(1, {700, 700});
    ui().pointerMove(1, {320, 310});
    ui().pointerUp(1, {320, 310});
    EXPECT_EQ(clicks.count, 1) << "came back and let go on it";

    // The release after the cancel uses the same pointer id at a point on the button, so only the
    // forgotten press keeps the count at 1.
    ui().pointerDown(1, {300, 300});
    ui().cancelPointers();
    ui().pointerUp(1, {300, 300});
    EXPECT_EQ(clicks.count, 1) << "a cancelled press never clicks";
    EXPECT_FALSE(b.pressed());
}

TEST_F(Pointers, APressedButtonShowsPressedExactlyWhileTheFingerIsOverIt) {
    // Each move asks again what lies under the finger. "First" is the first target the interface walk
    // meets, "OnBackdrop" lies on a picture that takes presses too, "OnPopup" is on a canvas above.
    Clicks clicks;
    // First covers 200..400 both ways, Backdrop 400..1000 × 700..1300, OnBackdrop 600..800 ×
    // 900..1100 and OnPopup 200..400 × 1500..1700. The moves below are chosen against these edges:
    // 390, 390 is just inside First and 450, 300 just outside it, while 900, 1200 is on Backdrop
    // but off its button.
    Button& first = buttonAt("First", {300, 300}, {200, 200}, clicks);
    imageAt("Backdrop", {700, 1000}, {600, 600});
    Button& onBackdrop = buttonAt("OnBackdrop", {700, 1000}, {200, 200}, clicks);
    SceneObject& popupObject = scene.createObject("Popup");
    popupObject.addComponent<Canvas>().sortOrder = 1;
    Button& onPopup = buttonAt("OnPopup", {300, 1600}, {200, 200}, clicks, &popupObject);
    Button* const all[] = {&first, &onBackdrop, &onPopup};

    struct Step {
        glm::vec2 to;
        bool pressed;
    };
    struct Case {
        const char* name;
        Button* button;
        glm::vec2 down;
        std::vector<Step> moves;  // the last one ends on the button
    };
    const Case cases[] = {
        {"first", &first, {300, 300},
         {{{310, 305}, true}, {{390, 390}, true}, {{450, 300}, false}, {{700, 1000}, false}, {{300, 300}, true}}},
        {"on the backdrop", &onBackdrop, {700, 1000},
         {{{720, 1010}, true}, {{900, 1200}, false}, {{300, 300}, false}, {{690, 990}, true}}},
        {"on the popup", &onPopup, {300, 1600}, {{{320, 1620}, true}, {{300, 1300}, false}, {{300, 1650}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ui().pointerDown(1, c.down));
        ASSERT_TRUE(c.button->pressed());
        for (const Step& s : c.moves) {
            ui().pointerMove(1, s.to);
            EXPECT_EQ(c.button->pressed(), s.pressed) << "finger at " << s.to.x << ", " << s.to.y;
            // Some moves carry the finger over another button, such as from First to 700, 1000 on
            // OnBackdrop. That one must stay unlit, because the press belongs to the button it
            // began on.
            for (Button* other : all) {
                if (other == c.button) continue;
                EXPECT_FALSE(other->pressed()) << "only the pressed button is ever shown pressed";
            }
        }
        // Released where the last move ended, which is on the button, so each case adds one click
        // to the shared counter.
        ui().pointerUp(1, c.moves.back().to);
        EXPECT_FALSE(c.button->pressed());
    }
    EXPECT_EQ(clicks.count, 3) << "each press was let go on its own button";
}

TEST_F(Pointers, AnUninteractableButtonBlocksTheJoystickButDoesNotClick) {
    Joystick& stick = fullScreenStick();
    Clicks clicks;
    Button& b = buttonAt("Locked", {300, 300}, {200, 200}, clicks);
    // Switching a button off leaves its picture a target. The press is still taken, so it does not
    // fall through and start the joystick underneath.
    b.interactable = false;
    EXPECT_TRUE(ui().pointerDown(1, {300, 300}));
    EXPECT_FALSE(stick.visible());
    EXPECT_FALSE(b.pressed());
    ui().pointerUp(1, {300, 300});
    EXPECT_EQ(clicks.count, 0);
    EXPECT_FALSE(b.click()) << "not even from code";
}

TEST_F(Pointers, AScrollViewClipsItsContentForDrawingAndTapping) {
    // A 400 × 400 window at 100..500 × 100..500 with a 1000 tall list anchored at its top.
    RectLayout& view = element("List", nullptr, {0, 0}, {300, 300}, {400, 400});
    view.object().addComponent<Image>();
    ScrollView& scroll = view.object().addComponent<ScrollView>();
    // The anchors run along the window's top edge, so a width of 0 in sizeDelta means as wide as
    // the window. With the pivot at the top middle the content hangs down from y 500 to -500.
    RectLayout& content = element("Content", &view.object(), {0, 1}, {0, 0}, {0, 1000});
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1.0f};
    scroll.content = &content;
    Clicks first, low, last;
    // Rows 200 tall, placed by their distance below the top of the content.
    auto row = [&](const char* name, float down, Clicks& clicks) -> RectLayout& {
        RectLayout& r = element(name, &content.object(), {0.5f, 1}, {0, -down}, {400, 200});
        r.object().addComponent<Image>();
        r.object().addComponent<Button>().onClick.add(&clicks, &Clicks::heard);
        return r;
    };
    row("Row0", 100, first);     // 300..500 on screen
    row("RowLow", 450, low);     // -50..150: across the window's bottom edge
    row("Row4", 900, last);      // -500..-300: far below

    // The position is 1 at the top and 0 at the bottom. The range is what does not fit: 1000 of
    // content less 400 of window leaves 600.
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(scroll.scrollRange(), 600.0f);
    // RowLow reaches from -50 to 150, but the window ends at 100. So y 50 is on the row and
    // outside the window, while y 120 is on the part that shows.
    EXPECT_EQ(ui().elementAt({300, 50}), nullptr) << "the part of a row outside the window cannot be touched";
    tap({300, 50});
    EXPECT_EQ(low.count, 0);
    tap({300, 120});
    EXPECT_EQ(low.count, 1) << "the part inside can";

    const auto& batches = drawn();
    ASSERT_GE(batches.size(), 2u);
    // The clip reads left, bottom, right, top. The last batch belongs to the rows and the first to
    // the window's own picture.
    EXPECT_EQ(batches.back().clip, glm::vec4(100, 100, 500, 500)) << "the rows carry the window's clip";
    EXPECT_NE(batches.front().clip, batches.back().clip) << "the window's own picture is not clipped by itself";

    // Dragging up by 600 pixels shows the bottom; the press on row 0 does not click.
    ui().pointerDown(1, {300, 450});
    ui().pointerMove(1, {300, 700});
    // The finger is now far above the window's top at 500, and the list still follows it. The
    // whole way is 1050 - 450 = 600, exactly the scroll range, which moves row 4 from -500..-300
    // up to 100..300.
    ui().pointerMove(1, {300, 1050});
    ui().pointerUp(1, {300, 1050});
    EXPECT_EQ(first.count, 0) << "a drag is not a tap";
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-4f) << "clamped at the bottom";
    tap({300, 200});
    EXPECT_EQ(last.count, 1) << "row 4 is in the window now";
}

TEST_F(Pointers, ScrollToItemGlidesOverFramesUntilTheItemShows) {
    RectLayout& view = element("List", nullptr, {0, 0}, {300, 300}, {400, 400});
    view.object().addComponent<Image>();
    ScrollView& scroll = view.object().addComponent<ScrollView>();
    RectLayout& content = element("Content", &view.object(), {0, 1}, {0, 0}, {0, 2000});
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 1.0f};
    scroll.content = &content;
    // The item's bottom is 1600 below the content's top and the window shows 400, so the least
    // scroll that shows it whole is 1600 - 400 = 1200.
    RectLayout& item = element("Item", &content.object(), {0.5f, 1}, {0, -1500}, {400, 200});  // 1400..1600 down

    scroll.scrollToItem(item, 0.25f);
    // One frame is a fifteenth of the quarter second, so the list must have moved but not arrived.
    // The 30 frames after it last half a second, well past the end of the glide.
    scene.frame(1.0f / 60.0f);
    const float partWay = scroll.scrollOffset();
    EXPECT_TRUE(scroll.isGliding());
    EXPECT_GT(partWay, 0.0f);
    EXPECT_LT(partWay, 1200.0f);
    for (int i = 0; i < 30; ++i) scene.frame(1.0f / 60.0f);
    EXPECT_FALSE(scroll.isGliding());
    EXPECT_NEAR(scroll.scrollOffset(), 1200.0f, 1e-2f) << "the least scroll that shows it: its bottom at the window's";
    EXPECT_NEAR(item.canvasRect().min.y, 100.0f, 1e-2f);

    scroll.scrollToItem(item, 0.25f);
    EXPECT_FALSE(scroll.isGliding()) << "already in view: nothing to do";
    RectLayout& top = element("Top", &content.object(), {0.5f, 1}, {0, -100}, {400, 200});
    // From offset 1200 this item lies above the window, so here the least scroll lines up the top
    // edges instead, back at offset 0.
    scroll.scrollToItem(top, 0.0f);
    EXPECT_FALSE(scroll.isGliding());
    EXPECT_NEAR(top.canvasRect().max.y, 500.0f, 1e-2f) << "no time: a jump, its top at the window's";

    // A finger on the list takes over from a glide.
    scroll.scrollToItem(item, 0.25f);
    ui().pointerDown(1, {300, 300});
    ui().pointerMove(1, {300, 340});
    EXPECT_FALSE(scroll.isGliding());
}

TEST_F(Pointers, EnterAndEscapePressTheTopmostDialogsButtons) {
    Clicks okA, noA, okB;
    SceneObject& dialogA = scene.createObject("DialogA", canvasObject);
    dialogA.addComponent<RectLayout>().stretch();
    auto& keysA = dialogA.addComponent<DialogKeys>();
    // The keys hold references to buttons, and those are ordinary buttons inside the dialog that
    // count their clicks as if tapped.
    keysA.defaultButton = &buttonAt("OkA", {300, 300}, {100, 100}, okA, &dialogA);
    keysA.cancelButton = &buttonAt("NoA", {500, 300}, {100, 100}, noA, &dialogA);
    SceneObject& dialogB = scene.createObject("DialogB", canvasObject);
    dialogB.addComponent<RectLayout>().stretch();
    auto& keysB = dialogB.addComponent<DialogKeys>();
    // The cancel button is left unset on purpose: the topmost dialog answers alone, and a key it
    // has no button for must not reach the dialog below.
    keysB.defaultButton = &buttonAt("OkB", {300, 600}, {100, 100}, okB, &dialogB);

    EXPECT_TRUE(ui().submit());
    EXPECT_EQ(okB.count, 1) << "B lies on top of A";
    EXPECT_FALSE(ui().cancel()) << "B has no cancel button, and A is underneath";
    EXPECT_EQ(noA.count, 0);

    // With B inactive, A is the topmost dialog and its own cancel button answers.
    dialogB.setActive(false);
    EXPECT_TRUE(ui().cancel());
    EXPECT_EQ(noA.count, 1);
    keysA.defaultButton->interactable = false;
    EXPECT_FALSE(ui().submit()) << "a switched-off default button does nothing";
    dialogA.setActive(false);
    EXPECT_FALSE(ui().submit()) << "no dialog open";
}

}  // namespace

namespace {

TEST(WorldCanvasPointers, DrawnInTheLevelAndTouchedThroughTheCamera) {
    Scene scene;
    scene.system<Display>().setSize({1080, 1920});
    SceneObject& cam = scene.createObject("Camera");
    cam.addComponent<Camera>().isMain = true;
    cam.transform().setPosition({0, 0, -10});
    SceneObject& badge = scene.createObject("LockBadge");
    // At 100 units to the metre, 200 × 100 units make a badge of 2 × 1 metres, which is the area
    // of 2 checked below.
    badge.addComponent<RectLayout>().sizeDelta = {200, 100};
    Canvas& canvas = badge.addComponent<Canvas>();
    canvas.mode = CanvasMode::World;
    canvas.unitsPerMetre = 100.0f;
    SceneObject& icon = scene.createObject("Icon", &badge);
    icon.addComponent<RectLayout>().stretch();
    icon.addComponent<Image>();

    // The draw queue is filled by a frame, so one has to run before the batches are read.
    scene.frame(1.0f / 60.0f);
    const auto& batches = scene.system<DrawQueue>().batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].space, DrawSpace::World);
    EXPECT_TRUE(batches[0].depthTest);
    const uitest::Coverage cov = uitest::coverage(batches);
    EXPECT_NEAR(cov.area, 2.0f, 1e-4f) << "two metres by one";

    UiSystem& ui = scene.system<UiSystem>();
    EXPECT_EQ(ui.elementAt({540, 960}), &icon) << "straight ahead of the camera";
    EXPECT_EQ(ui.elementAt({540, 1500}), nullptr) << "above it";

    // Facing the camera: seen from the side, the badge turns to stay square to the view.
    cam.transform().setPosition({10, 0, 0});
    cam.transform().setEulerAngles({0, 270, 0});  // looking along -x
    canvas.faceCamera = true;
    scene.frame(1.0f / 60.0f);
    float xs = 0.0f, zLo = 1e9f, zHi = -1e9f;
    for (const DrawVertex& v : scene.system<DrawQueue>().batches()[0].vertices) {
        xs = std::max(xs, std::abs(v.position.x));
        zLo = std::min(zLo, v.position.z);
        zHi = std::max(zHi, v.position.z);
    }
    EXPECT_NEAR(xs, 0.0f, 1e-4f);
    EXPECT_NEAR(zHi - zLo, 2.0f, 1e-4f);
    // The touch test must use the turned pose too, since the unturned badge would be a mere line
    // from here.
    EXPECT_EQ(ui.elementAt({540, 960}), &icon);
}

}  // namespace
