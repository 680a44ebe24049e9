#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/scene/Angles.h"

using namespace engine;

namespace {

void expectRect(const CanvasRect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

class Layout : public uitest::UiScene {};

TEST_F(Layout, AnchorsPivotAndOffsetPlaceTheRectInItsParent) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec2 min, max;  // expected canvas rect on the 1080 × 1920 canvas
    };
    const Case cases[] = {
        {"point anchor at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100},
         {440, 910}, {640, 1010}},
        {"top-right corner, offset left and down (y up)", {1, 1}, {1, 1}, {1, 1}, {-60, -80}, {200, 100},
         {820, 1740}, {1020, 1840}},
        {"pivot bottom left at the bottom-left anchor", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60},
         {10, 20}, {60, 80}},
        {"stretched with 40 inset on every side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80},
         {40, 40}, {1040, 1880}},
        {"stretched across, fixed height at the top", {0, 1}, {1, 1}, {0.5f, 1.0f}, {0, -10}, {0, 150},
         {0, 1760}, {1080, 1910}},
        {"stretched, moved by the anchored position", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {100, 0}, {0, 0},
         {100, 0}, {1180, 960}},
    };
    for (const Case& c : cases) {
        RectLayout& r = element(c.what, nullptr, c.anchorMin, c.position, c.size);
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        expectRect(r.canvasRect(), c.min, c.max, c.what);
        EXPECT_NEAR(r.rect().size().x, c.max.x - c.min.x, 1e-3f) << c.what;
    }
}

TEST_F(Layout, NestedRectsLayOutInsideTheirParentsRect) {
    RectLayout& panel = element("Panel", nullptr, {0.5f, 0.5f}, {0, 0}, {400, 600});  // 340..740 × 660..1260
    RectLayout& bar = element("Bar", &panel.object(), {0, 1}, {0, 0}, {0, 100});
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1.0f};
    RectLayout& icon = element("Icon", &bar.object(), {1, 0.5f}, {-30, 0}, {40, 40});
    expectRect(bar.canvasRect(), {340, 1160}, {740, 1260}, "bar along the panel's top");
    expectRect(icon.canvasRect(), {690, 1190}, {730, 1230}, "icon 30 in from the bar's right end");

    // A plain object between two elements passes its parent's rect through.
    SceneObject& group = scene.createObject("Group", &panel.object());
    RectLayout& inGroup = element("InGroup", &group, {0, 0}, {0, 0}, {10, 10});
    inGroup.pivot = {0, 0};
    expectRect(inGroup.canvasRect(), {340, 660}, {350, 670}, "through a plain object");
}

TEST_F(Layout, LocalScaleAndTurnApplyAroundThePivot) {
    RectLayout& r = element("Card", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 100});
    r.transform().setLocalScale({2.0f, 0.5f, 1.0f});
    expectRect(r.canvasRect(), {340, 935}, {740, 985}, "scaled about the centre");

    r.transform().setLocalScale(glm::vec3(1.0f));
    r.transform().setLocalEulerAngles({0, 0, 90});
    // A quarter turn: 200 wide becomes 200 tall, about the same centre; corners turn anticlockwise.
    expectRect(r.canvasRect(), {490, 860}, {590, 1060}, "turned a quarter");
    const auto corners = r.canvasCorners();
    EXPECT_NEAR(corners[0].x, 590.0f, 1e-3f) << "bottom-left corner went to the bottom right";
    EXPECT_NEAR(corners[0].y, 860.0f, 1e-3f);

    // Children follow the turn.
    RectLayout& child = element("Child", &r.object(), {1, 0.5f}, {0, 0}, {10, 10});
    EXPECT_NEAR(child.canvasRect().centre().x, 540.0f, 1e-3f);
    EXPECT_NEAR(child.canvasRect().centre().y, 1060.0f, 1e-3f);
}

TEST_F(Layout, ShrinkToFitScalesDownEvenlyUntilTheParentLessItsMarginHoldsIt) {
    RectLayout& fits = element("Fits", nullptr, {0.5f, 0.5f}, {0, 0}, {860, 900});
    fits.shrinkToFit = true;
    fits.fitMargin = {40, 190};
    expectRect(fits.canvasRect(), {110, 510}, {970, 1410}, "room to spare: never made larger");

    // 2000 × 1000 in 1000 × 1840 of room: the width binds, half size both ways, about the pivot.
    RectLayout& wide = element("Wide", nullptr, {0.5f, 0.5f}, {0, 100}, {2000, 1000});
    wide.shrinkToFit = true;
    wide.fitMargin = {40, 40};
    expectRect(wide.canvasRect(), {40, 810}, {1040, 1310}, "shrunk to the room's width");
    RectLayout& inside = element("Inside", &wide.object(), {1, 1}, {0, 0}, {100, 100});
    inside.pivot = {1, 1};
    expectRect(inside.canvasRect(), {990, 1260}, {1040, 1310}, "a child shrinks with it, in its corner");
    wide.transform().setLocalScale({0.5f, 0.5f, 1.0f});
    expectRect(wide.canvasRect(), {290, 935}, {790, 1185}, "a scale of its own (a tween's) applies on top");
}

// A box made for a tall screen (900 x 640, hung 340 below the top) beside an area it must keep clear,
// sized in fractions of the parent's height like a figure in a perspective view.
TEST_F(Layout, AKeepClearAreaPutsTheElementInTheRoomWhereItStandsBiggest) {
    struct Case {
        const char* what;
        glm::vec2 parent;       // size of the parent rect, its corner at the canvas origin
        glm::vec2 clearCentre;  // fractions of the parent
        glm::vec2 clearSize;    // fractions of the parent's height
        glm::vec2 min, max;     // expected canvas rect
    };
    const Case cases[] = {
        {"tall: above the area, whole", {1080, 1920}, {0.5f, 0.38f}, {0.09f, 0.1f}, {90, 940}, {990, 1580}},
        // Above: 1840 x 290 of free room, 0.45 of its size; left: 831 x 700, 0.92; right as left.
        {"wide: the left of a tie", {1920, 1080}, {0.5f, 0.38f}, {0.09f, 0.1f}, {40, 740 - 640 * 831.4f / 900}, {871.4f, 740}},
        {"wide, area left of the middle: right, whole", {1920, 1080}, {0.3f, 0.38f}, {0.09f, 0.1f}, {822.3f, 100},
         {1722.3f, 740}},
        {"wide, area right of the middle: left, whole", {1920, 1080}, {0.7f, 0.38f}, {0.09f, 0.1f}, {197.7f, 100},
         {1097.7f, 740}},
        // Above the area's top at 0.95 there is no room; left of it 943 x 700 of free room.
        {"area high up: left, whole", {2100, 1080}, {0.5f, 0.9f}, {0.05f, 0.1f}, {61.5f, 100}, {961.5f, 740}},
        {"no area: the whole parent, over the middle", {1920, 1080}, {0.5f, 0.38f}, {0, 0}, {510, 100}, {1410, 740}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectLayout& parent = element(std::string(c.what) + " parent", nullptr, {0, 0}, {0, 0}, c.parent);
        parent.pivot = {0, 0};
        RectLayout& box = element(c.what, &parent.object(), {0.5f, 1.0f}, {0, -340}, {900, 640});
        box.pivot = {0.5f, 1.0f};
        box.shrinkToFit = true;
        box.fitMargin = {40, 190};
        box.clearCentre = c.clearCentre;
        box.clearSize = c.clearSize;
        expectRect(box.canvasRect(), c.min, c.max, "laid out in its room");

        // Placed by pixel in its room, the pivot lands on that pixel (a flight starting from it starts there).
        const glm::vec2 target = box.pivotPixel() + glm::vec2(-15, 25);
        ASSERT_TRUE(box.placePivotAtPixel(target));
        EXPECT_NEAR(box.pivotPixel().x, target.x, 1e-2f);
        EXPECT_NEAR(box.pivotPixel().y, target.y, 1e-2f);
    }
}

TEST_F(Layout, ScreenRectIsCanvasRectTimesTheScale) {
    scene.system<Display>().setSize({540, 960});
    RectLayout& r = element("Button", nullptr, {1, 0}, {-100, 100}, {100, 100});
    expectRect(r.canvasRect(), {930, 50}, {1030, 150}, "canvas units");
    expectRect(r.screenRect(), {465, 25}, {515, 75}, "pixels at half scale");
}

TEST(CanvasScaling, ReferenceResolutionScalesToPortraitAndLandscapeDisplays) {
    struct Case {
        glm::vec2 display;
        float match;
        float scale;
        glm::vec2 minimum{0.0f};
    };
    const Case cases[] = {
        {{540, 960}, 0.0f, 0.5f},     // same shape: every match gives the same answer
        {{540, 960}, 1.0f, 0.5f},
        {{1080, 1920}, 0.5f, 1.0f},
        {{1170, 2532}, 0.0f, 1170.0f / 1080.0f},  // a taller phone, fitted to its width
        {{1170, 2532}, 1.0f, 2532.0f / 1920.0f},
        {{1920, 1080}, 0.0f, 1920.0f / 1080.0f},  // landscape, by width
        {{1920, 1080}, 1.0f, 1080.0f / 1920.0f},  // landscape, by height
        {{1920, 1080}, 0.5f, 1.0f},               // halfway in log space: sqrt(16/9 · 9/16)
        // A minimum size only ever lowers the scale, and only where the blend leaves too few units.
        {{540, 960}, 0.5f, 0.5f, {1080, 1080}},             // the reference shape has room enough
        {{1920, 1080}, 0.5f, 1.0f, {1080, 1080}},
        {{400, 960}, 0.5f, 400.0f / 1080.0f, {1080, 1080}},  // narrower than 9:16: as wide as the reference
        {{400, 960}, 0.5f, 0.4303f, {0, 1080}},             // ...but not when the limit is on height only
        {{1600, 500}, 0.5f, 500.0f / 1080.0f, {1080, 1080}},  // wide and low: 1080 units high, not 805
        {{1600, 500}, 0.5f, 0.6211f, {1080, 0}},            // ...but not when the limit is on width only
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.system<Display>().setSize(c.display);
        Canvas& canvas = scene.createObject("Canvas").addComponent<Canvas>();
        canvas.matchWidthOrHeight = c.match;
        canvas.minimumSize = c.minimum;
        const std::string at = std::to_string(int(c.display.x)) + "x" + std::to_string(int(c.display.y)) + " match " +
                               std::to_string(c.match) + " minimum " + std::to_string(int(c.minimum.x)) + "x" +
                               std::to_string(int(c.minimum.y));
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << at;
        const glm::vec2 size = canvas.rootRect().size();
        EXPECT_NEAR(size.x * canvas.scaleFactor(), c.display.x, 1e-2f) << "the canvas covers the display " << at;
        EXPECT_NEAR(size.y * canvas.scaleFactor(), c.display.y, 1e-2f) << at;
        EXPECT_GE(size.x, c.minimum.x - 1e-2f) << at;
        EXPECT_GE(size.y, c.minimum.y - 1e-2f) << at;
    }
}

TEST(WorldCanvas, PlacedByItsTransformAtUnitsPerMetre) {
    Scene scene;
    SceneObject& o = scene.createObject("PriceTag");
    o.transform().setPosition({10, 2, 5});
    o.transform().setEulerAngles({0, 90, 0});  // faces +x
    auto& root = o.addComponent<RectLayout>();
    root.sizeDelta = {200, 100};
    Canvas& canvas = o.addComponent<Canvas>();
    canvas.mode = CanvasMode::World;
    canvas.unitsPerMetre = 100;
    EXPECT_NEAR(canvas.rootRect().min.x, -100.0f, 1e-4f);
    const glm::vec3 right(canvas.canvasToWorld() * glm::vec4(100, 0, 0, 1));
    // Turned to face +x, the canvas's own right points to world -z; 100 units are one metre.
    EXPECT_NEAR(right.x, 10.0f, 1e-4f);
    EXPECT_NEAR(right.y, 2.0f, 1e-4f);
    EXPECT_NEAR(right.z, 4.0f, 1e-4f);
}

}  // namespace

namespace {
class PixelPlacement : public uitest::UiScene {};

// Coins and effects are placed by screen pixel: the pivot must land exactly there however the parent is
// anchored, scaled or turned, and reading the pixel back must agree.
TEST_F(PixelPlacement, PivotLandsOnTheAskedPixelUnderAnyParent) {
    scene.system<Display>().setSize({540.0f, 960.0f});  // half the reference: 0.5 pixels per unit
    RectLayout& panel = element("Panel", nullptr, {1, 1}, {-100, -200}, {300, 120});
    panel.pivot = {1, 1};
    panel.transform().setLocalScale({2.0f, 0.5f, 1.0f});
    panel.transform().setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    RectLayout& coin = element("Coin", &panel.object(), {0.2f, 0.7f}, {5, 5}, {40, 40});
    coin.pivot = {0.3f, 0.6f};
    for (const glm::vec2 pixel : {glm::vec2(10, 20), glm::vec2(270, 480), glm::vec2(530, 950)}) {
        ASSERT_TRUE(coin.placePivotAtPixel(pixel));
        EXPECT_NEAR(coin.pivotPixel().x, pixel.x, 1e-2f);
        EXPECT_NEAR(coin.pivotPixel().y, pixel.y, 1e-2f);
    }
    // Off any canvas nothing moves.
    SceneObject& loose = scene.createObject("Loose");
    RectLayout& off = loose.addComponent<RectLayout>();
    off.anchoredPosition = {7, 8};
    EXPECT_FALSE(off.placePivotAtPixel({1, 1}));
    EXPECT_EQ(off.anchoredPosition, glm::vec2(7, 8));
}
}  // namespace
