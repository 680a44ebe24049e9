/*
 * Checks what images become when their canvas is drawn: how much of the rect a fill covers, how a
 * picture maps onto it, and when nothing is drawn at all. The tests set component fields on a live
 * scene, ask drawn() for the batches and compare these with numbers worked out by hand. A later
 * drawn() in the same test has to pick up the fields as they then stand. The last tests turn to
 * order, first of batches and then of whole canvases.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/ImageStore.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

class Images : public uitest::UiScene {};

// Area and box are both checked because neither is enough alone: radial 0.75 touches all four
// sides, so its box is the full rect and only the area shows the missing quarter. The radial cases
// keep to whole quarters of a turn, where the share of the area equals the share of the turn; in a
// rect twice as wide as high that does not hold for every angle.
TEST_F(Images, FillCoversTheRightPartOfTheRect) {
    // A 200 × 100 image with its bottom-left corner at (100, 100).
    struct Case {
        const char* what;
        FillMethod method;
        float amount;
        // Counts the fill from the top, from the right or anticlockwise instead of from the
        // bottom, from the left or clockwise.
        bool fromEnd;
        float area;                // fraction of the rect
        glm::vec2 min, max;        // box around what is drawn
    };
    const Case cases[] = {
        {"vertical 0.25 from the bottom", FillMethod::Vertical, 0.25f, false, 0.25f, {100, 100}, {300, 125}},
        {"vertical 0.25 from the top", FillMethod::Vertical, 0.25f, true, 0.25f, {100, 175}, {300, 200}},
        {"horizontal 0.5 from the left", FillMethod::Horizontal, 0.5f, false, 0.5f, {100, 100}, {200, 200}},
        {"horizontal 0.3 from the right", FillMethod::Horizontal, 0.3f, true, 0.3f, {240, 100}, {300, 200}},
        {"radial 0.5: the right half, clockwise from the top", FillMethod::Radial360, 0.5f, false, 0.5f,
         {200, 100}, {300, 200}},
        {"radial 0.25: the top-right quarter", FillMethod::Radial360, 0.25f, false, 0.25f, {200, 150}, {300, 200}},
        {"radial 0.5 anticlockwise: the left half", FillMethod::Radial360, 0.5f, true, 0.5f, {100, 100}, {200, 200}},
        {"radial 0.75", FillMethod::Radial360, 0.75f, false, 0.75f, {100, 100}, {300, 200}},
        {"vertical 1: everything", FillMethod::Vertical, 1.0f, false, 1.0f, {100, 100}, {300, 200}},
        {"radial 1: everything", FillMethod::Radial360, 1.0f, false, 1.0f, {100, 100}, {300, 200}},
        {"no fill ignores the amount", FillMethod::None, 0.1f, false, 1.0f, {100, 100}, {300, 200}},
    };
    Image& img = imageAt("Bar", {200, 150}, {200, 100});
    for (const Case& c : cases) {
        // One image serves all the cases, so all three fields are set every time; a field left out
        // would keep the previous case's value.
        img.fillMethod = c.method;
        img.fillAmount = c.amount;
        img.fillFromEnd = c.fromEnd;
        const uitest::Coverage cov = uitest::coverage(drawn());
        EXPECT_NEAR(cov.area, c.area * 200.0f * 100.0f, 0.5f) << c.what;
        EXPECT_NEAR(cov.bounds.min.x, c.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(cov.bounds.min.y, c.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(cov.bounds.max.x, c.max.x, 1e-3f) << c.what;
        EXPECT_NEAR(cov.bounds.max.y, c.max.y, 1e-3f) << c.what;
    }
    // Zero is tested apart from the table because an empty fill has no box to compare.
    for (FillMethod m : {FillMethod::Vertical, FillMethod::Horizontal, FillMethod::Radial360}) {
        img.fillMethod = m;
        img.fillAmount = 0.0f;
        EXPECT_EQ(uitest::coverage(drawn()).triangles, 0u) << "an empty fill draws nothing";
    }
}

TEST_F(Images, VerticalFillCutsTheTextureWithTheRect) {
    scene.system<ImageStore>().put("bar", 2, 2, std::vector<std::uint8_t>(16, 255));
    Image& img = imageAt("Bar", {200, 150}, {200, 100});
    img.sprite = "bar";
    img.fillMethod = FillMethod::Vertical;
    img.fillAmount = 0.25f;
    const auto& batches = drawn();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, scene.system<ImageStore>().find("bar"));
    // The highest v among the drawn corners shows which strip of the picture is used: the bottom
    // quarter ends at 0.25, while the whole picture pressed into that quarter would reach 1.
    float topV = 0.0f;
    for (const DrawVertex& v : batches[0].vertices) topV = std::max(topV, v.uv.y);
    EXPECT_FLOAT_EQ(topV, 0.25f) << "the picture is cut, not squashed";
}

TEST_F(Images, PreserveAspectLetterboxesThePicture) {
    scene.system<ImageStore>().put("portrait", 1, 2, std::vector<std::uint8_t>(8, 255));
    // The rect spans 300 to 700 both ways. A picture twice as high as wide keeps the full 400 of
    // height and gets 400 / 2 = 200 of width, centred on 500, hence 400 to 600.
    Image& img = imageAt("Portrait", {500, 500}, {400, 400});
    img.sprite = "portrait";
    img.preserveAspect = true;
    const uitest::Coverage cov = uitest::coverage(drawn());
    EXPECT_NEAR(cov.bounds.min.x, 400.0f, 1e-3f);
    EXPECT_NEAR(cov.bounds.max.x, 600.0f, 1e-3f);
    EXPECT_NEAR(cov.bounds.min.y, 300.0f, 1e-3f);
    EXPECT_NEAR(cov.bounds.max.y, 700.0f, 1e-3f);
}

TEST_F(Images, ColourAlphaAndMissingPicturesDecideWhatIsDrawn) {
    Image& img = imageAt("Plain", {100, 100}, {50, 50});
    img.color = {1.0f, 0.5f, 0.0f, 0.5f};
    auto batches = drawn();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, 0u) << "no picture: plain white, tinted";
    EXPECT_EQ(batches[0].vertices[0].color, img.color);

    img.color.w = 0.0f;
    EXPECT_TRUE(drawn().empty()) << "fully transparent";
    img.color.w = 1.0f;
    img.sprite = "not-made-yet";
    EXPECT_TRUE(drawn().empty()) << "a picture that does not exist yet shows nothing";
    // The image itself is not touched here, so its sprite name has to be looked up again on the
    // next draw; a remembered miss would keep it hidden.
    scene.system<ImageStore>().put("not-made-yet", 1, 1, {255, 255, 255, 255});
    EXPECT_EQ(drawn().size(), 1u) << "and appears once it is made";
}

TEST_F(Images, PiecesShareBatchesUnlessSomethingBetweenThemOverlaps) {
    ImageStore& store = scene.system<ImageStore>();
    store.put("a", 1, 1, {255, 255, 255, 255});
    store.put("b", 1, 1, {255, 255, 255, 255});
    // Plain, picture a, plain again: the second plain may join the first only if it does not overlap a.
    imageAt("Plain1", {100, 100}, {50, 50});
    imageAt("A", {300, 100}, {50, 50}).sprite = "a";
    Image& plain2 = imageAt("Plain2", {500, 100}, {50, 50});
    EXPECT_EQ(drawn().size(), 2u) << "apart: two batches";

    // Plain2 now spans x 285 to 335 while A spans 275 to 325. Joining Plain1's batch would put it
    // under A, so a third batch is the price of the right order.
    plain2.object().getComponent<RectLayout>()->anchoredPosition = {310, 100};
    const auto& batches = drawn();
    ASSERT_EQ(batches.size(), 3u) << "over picture a: it must be drawn after a";
    EXPECT_EQ(batches[2].texture, 0u);
}

TEST_F(Images, ACanvasWithNothingRunningIsPassedOverUntilSomethingInItDoes) {
    // Like an animal's catch bar: a world canvas whose only element is switched off.
    canvasObject->setActive(false);  // the fixture's screen canvas stays out of the count
    SceneObject& tag = scene.createObject("Tag");
    tag.addComponent<RectLayout>().sizeDelta = {100, 20};
    Canvas& world = tag.addComponent<Canvas>();
    world.mode = CanvasMode::World;
    SceneObject& bar = scene.createObject("Bar", &tag);
    bar.addComponent<RectLayout>().stretch();
    bar.addComponent<Image>().color = {0, 0, 0, 1};
    Slider& slider = bar.addComponent<Slider>();
    SceneObject& fill = scene.createObject("Fill", &bar);
    RectLayout& fillRect = fill.addComponent<RectLayout>();
    fill.addComponent<Image>().color = {1, 1, 0, 1};
    slider.fillRect = &fillRect;
    bar.setActive(false);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(ui().canvasesInDrawOrder().size(), 1u) << "it is still a running canvas";

    // The value is set while the bar is still off, and the fill must stand at it by the first draw
    // after switching on.
    slider.setValueWithoutNotify(0.5f);
    bar.setActive(true);
    const auto& shown = drawn();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].vertices.size(), 12u) << "the bar and its fill";
    EXPECT_FLOAT_EQ(fillRect.anchorMax.x, 0.5f) << "the slider put its fill on the value";

    // A graphic on the canvas's own object is something to draw, with no elements below.
    bar.setActive(false);
    EXPECT_TRUE(drawn().empty());
    tag.addComponent<Image>().color = {1, 0, 0, 1};
    const auto& own = drawn();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].vertices.size(), 6u);
}

// The world canvas is made last yet comes first, and Popup is made before Hud yet comes last
// through its sort order of 5. The fixture's canvas and Hud keep the default sort order, so their
// place in the tree decides between them.
TEST_F(Images, CanvasesDrawBySortOrderThenTreeOrderWorldCanvasesFirst) {
    imageAt("OnFirst", {100, 100}, {10, 10});
    SceneObject& popup = scene.createObject("Popup");
    Canvas& top = popup.addComponent<Canvas>();
    top.sortOrder = 5;
    SceneObject& hud = scene.createObject("Hud");
    hud.addComponent<Canvas>();
    SceneObject& tag = scene.createObject("Tag");
    tag.addComponent<RectLayout>();
    tag.addComponent<Canvas>().mode = CanvasMode::World;
    const auto order = ui().canvasesInDrawOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(&order[0]->object(), &tag);
    EXPECT_EQ(order[1], canvas);
    EXPECT_EQ(&order[2]->object(), &hud);
    EXPECT_EQ(order[3], &top);

    SceneObject& popupImage = scene.createObject("PopupImage", &popup);
    popupImage.addComponent<RectLayout>();
    popupImage.addComponent<Image>().color = {0, 0, 1, 1};
    const auto& batches = drawn();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.back().layer, 10) << "elements of a canvas draw on layer 2 × sortOrder";
    EXPECT_EQ(batches.back().vertices[0].color, glm::vec4(0, 0, 1, 1));
}

}  // namespace
