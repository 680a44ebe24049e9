/*
 * Checks the slider and the button as components, without fingers: values and colours are set from
 * code and the result is read back. Slider tests follow a value from clamping and rounding,
 * through the listeners, to the rectangle of the fill. Calls such as setValue and setPressed act
 * at once, whereas plain fields such as maxValue and interactable are picked up by the next
 * layout, so those tests run a frame with drawn() first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

class Widgets : public uitest::UiScene {};

// Writes down every value a slider reports.
struct ValueLog {
    // Kept in the order of the calls, so a test can check the number of reports and their order as
    // well as the values.
    std::vector<float> values;
    void changed(float v) { values.push_back(v); }
};

TEST_F(Widgets, SliderClampsRoundsAndNormalises) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float value, normalised;
    };
    // The normalised value is the share of the range after clamping and rounding: 12.6 becomes 13,
    // and (13 - 10) / (20 - 10) is 0.3. With limits 5 and 5 that would divide by zero, and 0 is
    // expected instead.
    const Case cases[] = {
        {10, 20, false, 25, 20, 1.0f},   // above the range
        {10, 20, false, 5, 10, 0.0f},    // below the range
        {10, 20, false, 12.5f, 12.5f, 0.25f},
        {10, 20, true, 12.6f, 13, 0.3f},  // whole numbers round
        {0, 1, false, 0.5f, 0.5f, 0.5f},
        {5, 5, false, 9, 5, 0.0f},        // an empty range stays put
    };
    for (const Case& c : cases) {
        Slider& s = scene.createObject("Slider").addComponent<Slider>();
        // The limits and the rounding come before setValue, which works with them as they are at
        // the call.
        s.minValue = c.min;
        s.maxValue = c.max;
        s.wholeNumbers = c.whole;
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.value) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_NEAR(s.normalizedValue(), c.normalised, 1e-5f) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(Widgets, SliderTellsListenersOnlyAboutChanges) {
    Slider& s = scene.createObject("Slider").addComponent<Slider>();
    s.minValue = 10;
    s.maxValue = 20;
    ValueLog log;
    s.onValueChanged.add(&log, &ValueLog::changed);
    s.setValue(25);
    s.setValue(30);  // still 20
    // Silent, but it does change the value. That is why the normalised 0.5 after it, 10 + 0.5 × 10
    // = 15, is no change and is not reported either.
    s.setValueWithoutNotify(15);
    s.setNormalizedValue(0.5f);  // 15 again
    s.setValue(11);
    EXPECT_EQ(log.values, (std::vector<float>{20, 11}));
}

TEST_F(Widgets, SliderFillRectGrowsWithTheNormalisedValue) {
    RectLayout& bar = element("Bar", nullptr, {0, 0}, {300, 100}, {400, 40});  // 100..500 × 80..120
    RectLayout& fill = element("Fill", &bar.object(), {0, 0}, {0, 0}, {0, 0});
    fill.object().addComponent<Image>();
    Slider& s = bar.object().addComponent<Slider>();
    s.fillRect = &fill;
    s.minValue = 0;
    s.maxValue = 200;
    // 50 of 200 is a quarter, and a quarter of the bar's 400 units is 100, so the fill runs from
    // 100 to 200 and keeps the bar's full height.
    s.setValue(50);
    EXPECT_NEAR(fill.canvasRect().min.x, 100.0f, 1e-3f);
    EXPECT_NEAR(fill.canvasRect().max.x, 200.0f, 1e-3f);
    EXPECT_NEAR(fill.canvasRect().size().y, 40.0f, 1e-3f);

    // Limits changed behind its back are picked up by the next layout.
    s.maxValue = 100;
    // 50 of 100 is now half, which puts the fill's end at 100 + 200 = 300. The bar has no picture
    // of its own, so the box around the drawn triangles is the fill's.
    const uitest::Coverage cov = uitest::coverage(drawn());
    EXPECT_NEAR(cov.bounds.max.x, 300.0f, 1e-3f);

    s.direction = SliderDirection::BottomToTop;
    // Applies the new direction without waiting for a frame. Half of the bar's height of 40 is 20,
    // so the fill ends at 80 + 20 = 100 and is as wide as the bar.
    s.applyFill();
    EXPECT_NEAR(fill.canvasRect().max.y, 100.0f, 1e-3f);
    EXPECT_NEAR(fill.canvasRect().size().x, 400.0f, 1e-3f);
}

TEST_F(Widgets, AnInvertedFillSpansWhatTheValueLacksOfTheMaximum) {
    // Bar 100..500 × 80..120; a countdown of 200 seconds drawn as the part already gone.
    struct Case {
        SliderDirection direction;
        float value;
        float min, max;  // the fill's span along the bar's axis, canvas units
    };
    // The fill's share is one less the normalised value and starts at the end the direction names.
    // At 150 of 200 it is a quarter, 100 units from the left or the right end; at 50 it is three
    // quarters of 40, so 30 units from the bottom or the top.
    const Case cases[] = {
        {SliderDirection::LeftToRight, 200, 100, 100},  // nothing gone yet: no fill
        {SliderDirection::LeftToRight, 150, 100, 200},
        {SliderDirection::LeftToRight, 0, 100, 500},    // all gone: full
        {SliderDirection::RightToLeft, 150, 400, 500},
        {SliderDirection::BottomToTop, 50, 80, 110},
        {SliderDirection::TopToBottom, 50, 90, 120},
    };
    for (const Case& c : cases) {
        RectLayout& bar = element("Bar", nullptr, {0, 0}, {300, 100}, {400, 40});
        RectLayout& fill = element("Fill", &bar.object(), {0, 0}, {0, 0}, {0, 0});
        Slider& s = bar.object().addComponent<Slider>();
        s.fillRect = &fill;
        s.maxValue = 200;
        s.direction = c.direction;
        s.invertFill = true;
        s.setValue(c.value);
        EXPECT_FLOAT_EQ(s.value(), c.value) << "the value itself is not inverted";
        const bool across = c.direction == SliderDirection::LeftToRight || c.direction == SliderDirection::RightToLeft;
        const CanvasRect r = fill.canvasRect();
        EXPECT_NEAR(across ? r.min.x : r.min.y, c.min, 1e-3f) << static_cast<int>(c.direction) << " at " << c.value;
        EXPECT_NEAR(across ? r.max.x : r.max.y, c.max, 1e-3f) << static_cast<int>(c.direction) << " at " << c.value;
        // The fill is a child of the bar and goes with it. A frame then runs before the next case
        // builds a new pair under the same names.
        scene.destroy(bar.object());
        scene.frame(0.02f);
    }
}

TEST_F(Widgets, ButtonTintsItsGraphicByState) {
    Image& img = imageAt("Buy", {300, 300}, {200, 100});
    Button& b = img.object().addComponent<Button>();
    drawn();
    EXPECT_EQ(img.tint(), b.normalTint);
    // Shown at once, with no frame between the call and the check.
    b.setPressed(true);
    EXPECT_EQ(img.tint(), b.pressedTint);
    b.setPressed(false);
    b.interactable = false;
    const auto& batches = drawn();
    EXPECT_EQ(img.tint(), b.disabledTint) << "switched off: dimmed on the next layout";
    // The tint is multiplied into the picture's own colour in the vertices, and the colour field
    // itself stays as it was set.
    EXPECT_EQ(batches.at(0).vertices.at(0).color, img.color * b.disabledTint);
}

}  // namespace
