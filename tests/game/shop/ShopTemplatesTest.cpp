// The shipped zone templates: each copy is wired to its own label and sliders, and its price lies flat
// on the floor the right way up for the game camera.

#include <gtest/gtest.h>

#include "tests/game/shop/ShopWorld.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace shoptest {
namespace {

// A camera where the level's main camera stands: above and behind on the +x side, looking toward -x and
// down. Made between frames: in a frame the camera rigs would place it.
Camera& gameCamera(ShopRun& g) {
    SceneObject& o = g.object("GameView");
    o.transform().setPosition({18.9f, 26.8f, 0.0f});
    o.transform().setLocalEulerAngles({52.0f, 270.0f, 0.0f});
    return o.addComponent<Camera>();
}

template <class Zone>
void checkZoneTemplate(ShopRun& g, const std::string& path, glm::vec3 at) {
    SCOPED_TRACE(path);
    Zone& z = g.zoneFrom<Zone>(path, at, true, [](Zone& zone) { zone.MoneyForBuy = 1500; });
    ASSERT_TRUE(z.moneyTxt && z.slider && z.waitBeforeBuySlider);
    for (const Component* part : {static_cast<const Component*>(z.moneyTxt.get()),
                                  static_cast<const Component*>(z.slider.get()),
                                  static_cast<const Component*>(z.waitBeforeBuySlider.get())})
        EXPECT_TRUE(part->transform().isChildOf(z.transform())) << "wired into its own copy";
    EXPECT_FLOAT_EQ(z.waitBeforeBuySlider->minValue, 0.0f);
    EXPECT_FLOAT_EQ(z.waitBeforeBuySlider->maxValue, 100.0f);
    const BoxVolume* volume = z.object().template getComponent<BoxVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    g.frames(1);
    EXPECT_EQ(z.moneyTxt->text, "1500");
    EXPECT_FLOAT_EQ(z.slider->maxValue, 1500.0f);
    EXPECT_GE(z.moneyTxt->fittedFontSize(), 90.0f) << "even four digits stay big";
    // The number says what it counts, and neither it nor its caption lies under the payment bar.
    Transform* captionAt = z.transform().find("Pad/PriceCanvas/ToPay");
    ASSERT_NE(captionAt, nullptr);
    SceneObject* caption = &captionAt->object();
    EXPECT_EQ(caption->template getComponent<Label>()->text, "TO PAY");
    const CanvasRect bar = z.slider->object().template getComponent<RectLayout>()->canvasRect();
    const CanvasRect captionRect = caption->template getComponent<RectLayout>()->canvasRect();
    EXPECT_FALSE(captionRect.overlaps(bar));
    EXPECT_FALSE(captionRect.overlaps(z.moneyTxt->object().template getComponent<RectLayout>()->canvasRect()));

    Camera& camera = gameCamera(g);
    const glm::vec2 viewport{960.0f, 540.0f};
    std::vector<Canvas*> canvases = z.object().template getComponentsInChildren<Canvas>();
    ASSERT_EQ(canvases.size(), 2u) << "price and sliders on separate canvases, both hidden once paid";
    for (const Canvas* canvas : canvases) {
        EXPECT_EQ(canvas->mode, CanvasMode::World);
        const glm::mat4 m = canvas->canvasToWorld(nullptr);
        const glm::vec3 origin(m[3]);
        EXPECT_NEAR(origin.y, at.y + 0.1f, 0.05f) << "just above the pad";
        EXPECT_NEAR(std::abs(glm::normalize(glm::cross(glm::vec3(m[0]), glm::vec3(m[1]))).y), 1.0f, 1e-4f)
            << "lying flat";
        // Canvas right is screen right and canvas up is screen up: readable, not mirrored or upside down.
        const glm::vec3 o = camera.worldToScreen(origin, viewport);
        const glm::vec3 right = camera.worldToScreen(glm::vec3(m * glm::vec4(100, 0, 0, 1)), viewport);
        const glm::vec3 up = camera.worldToScreen(glm::vec3(m * glm::vec4(0, 100, 0, 1)), viewport);
        EXPECT_GT(right.x - o.x, 10.0f);
        EXPECT_NEAR(right.y - o.y, 0.0f, 5.0f);
        EXPECT_GT(up.y - o.y, 10.0f);
    }
    g.scene.destroy(camera.object());
}

TEST_F(BuyZoneTest, EachZoneTemplateIsWiredToItsOwnPartsAndReadsTheRightWayUpFromTheGameCamera) {
    ShopRun& g = game();
    checkZoneTemplate<game::BuyAnywhereTrigger>(g, "templates/shop/buy_zone.json", {0, 0, 0});
    checkZoneTemplate<game::BuyAuctionAreae>(g, "templates/shop/auction_zone.json", {0, 0, 6});
    checkZoneTemplate<game::BuyExpandArea>(g, "templates/shop/expand_zone.json", {-6, 0, 0});
}

}  // namespace
}  // namespace shoptest
