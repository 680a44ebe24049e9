/*
 * Writes a small interface as a JSON scene file, loads it through the asset library and reads the
 * components back. The file goes into a temporary folder that stands in for the assets root, and
 * the registry turns the type names in it into components. Each check looks up an object by its
 * path of names and compares fields with what was written. No frame runs, so the values seen are
 * those the loading itself leaves behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/DialogKeys.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiComponents.h"

using namespace engine;

namespace {

// The interface written in a scene file: every field reaches its component through describe().
TEST(InterfaceSceneFile, EveryComponentLoadsItsFieldsByName) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("lariat-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before it is loaded. References are written as paths from the top object, and Bar
    // and Shop name children that come later in the text, so they can only be resolved once those
    // exist.
    std::ofstream(root / "scenes/hud.json") << R"({ "objects": [
      { "name": "Hud", "components": [ { "type": "Canvas", "mode": "Screen", "sortOrder": 3,
                                         "matchWidthOrHeight": 1, "referenceResolution": [720, 1280] } ],
        "children": [
          { "name": "Stick", "components": [
              { "type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0] },
              { "type": "Joystick", "radius": 90, "deadZone": 0.2, "knobImage": "circle" } ] },
          { "name": "Timer", "components": [
              { "type": "RectLayout", "pivot": [0, 1], "anchoredPosition": [60, -80] },
              { "type": "Image", "sprite": "ring", "fillMethod": "Radial360", "fillAmount": 0.4,
                "fillFromEnd": true, "color": "#ff800080" } ] },
          { "name": "Bar", "components": [ { "type": "RectLayout" },
              { "type": "Slider", "minValue": 10, "maxValue": 20, "value": 25, "wholeNumbers": true,
                "direction": "BottomToTop", "fillRect": "Hud/Bar/Fill" } ],
            "children": [ { "name": "Fill", "components": [ { "type": "RectLayout" }, { "type": "Image" } ] } ] },
          { "name": "Shop", "components": [ { "type": "RectLayout" }, { "type": "ScrollView", "content": "Hud/Shop/Items" },
                                            { "type": "DialogKeys", "defaultButton": "Hud/Shop/Buy", "cancelButton": null } ],
            "children": [
              { "name": "Items", "components": [ { "type": "RectLayout" } ] },
              { "name": "Buy", "components": [ { "type": "RectLayout" }, { "type": "Image", "raycastTarget": false },
                  { "type": "Button", "interactable": false, "pressedTint": "#c0c0c0" } ],
                "children": [ { "name": "Caption", "components": [ { "type": "RectLayout" },
                    { "type": "Label", "text": "Satın al", "fontSize": 52, "alignment": "BottomRight",
                      "wrap": false, "bestFit": true, "minFontSize": 20, "lineSpacing": 1.2 } ] } ] } ] } ] } ] })";

    ComponentRegistry registry;
    // A type name in the file has to be known to the registry before the load.
    registerUiComponents(registry);
    Scene scene;
    {
        // The library lives only for the load. The checks below run after it is gone, so the
        // loaded objects have to stand without it.
        AssetLibrary assets(root, registry, scene);
        assets.loadSceneObjects("scenes/hud.json");
    }
    // Removed before the checks, so a test that stops in one of them leaves no folder behind.
    std::filesystem::remove_all(root);

    const Canvas* canvas = scene.find("Hud")->getComponent<Canvas>();
    EXPECT_EQ(canvas->sortOrder, 3);
    EXPECT_EQ(canvas->referenceResolution, glm::vec2(720, 1280));
    const Joystick* stick = scene.find("Hud/Stick")->getComponent<Joystick>();
    EXPECT_FLOAT_EQ(stick->radius, 90.0f);
    EXPECT_EQ(stick->knobImage, "circle");
    EXPECT_EQ(scene.find("Hud/Stick")->getComponent<RectLayout>()->anchorMax, glm::vec2(1, 0.5f));
    const Image* timer = scene.find("Hud/Timer")->getComponent<Image>();
    EXPECT_EQ(timer->fillMethod, FillMethod::Radial360);
    EXPECT_TRUE(timer->fillFromEnd);
    // The colour is written as red, green, blue, alpha. The last pair, 80, is 128 in decimal, so
    // alpha is 128 / 255, about 0.5.
    EXPECT_FLOAT_EQ(timer->color.w, 128.0f / 255.0f);
    const Slider* bar = scene.find("Hud/Bar")->getComponent<Slider>();
    // The file asks for 25 with limits of 10 and 20.
    EXPECT_FLOAT_EQ(bar->value(), 20.0f) << "clamped once its fields are set";
    EXPECT_EQ(bar->direction, SliderDirection::BottomToTop);
    // The path names an object, while the field holds its RectLayout; the loader has to find the
    // component of the field's type there.
    EXPECT_EQ(bar->fillRect.get(), scene.find("Hud/Bar/Fill")->getComponent<RectLayout>());
    // The value is at its maximum, so the fill reaches the far end of the bar on both axes, with
    // no layout having run yet.
    EXPECT_EQ(bar->fillRect->anchorMax, glm::vec2(1, 1)) << "the fill is set up on creation";
    const ScrollView* shop = scene.find("Hud/Shop")->getComponent<ScrollView>();
    EXPECT_EQ(shop->content.get(), scene.find("Hud/Shop/Items")->getComponent<RectLayout>());
    const DialogKeys* keys = scene.find("Hud/Shop")->getComponent<DialogKeys>();
    EXPECT_EQ(keys->defaultButton.get(), scene.find("Hud/Shop/Buy")->getComponent<Button>());
    // A null in the file gives an empty reference, not a failed load.
    EXPECT_FALSE(keys->cancelButton);
    EXPECT_FALSE(keys->defaultButton->interactable);
    const Label* caption = scene.find("Hud/Shop/Buy/Caption")->getComponent<Label>();
    // The text holds a letter outside ASCII, which must come through the file and the parser
    // unchanged.
    EXPECT_EQ(caption->text, "Satın al");
    EXPECT_EQ(caption->alignment, TextAlignment::BottomRight);
    EXPECT_TRUE(caption->bestFit);
    EXPECT_FALSE(caption->wrap);
    EXPECT_FALSE(scene.find("Hud/Shop/Buy")->getComponent<Image>()->raycastTarget);
}

}  // namespace
