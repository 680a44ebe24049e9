/*
 * Drives an on-screen stick through the UI's pointer calls and through axes handed in from other
 * sources, then reads back its axes, its visibility and what it draws. A press sets the base,
 * moves shift the knob, and the release hides the stick and zeroes the axes. Finger and external
 * sources share one output, so the tests also settle which of them holds it at a given moment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/Joystick.h"

using namespace engine;

namespace {

class Sticks : public uitest::UiScene {
protected:
    // The stick's rect covers the whole canvas, so a press anywhere on it can start the stick.
    // With a radius of 100, a drag of 55 units is simply 0.55 of full deflection, and the dead
    // zone ends at 10 units.
    Sticks() {
        SceneObject& o = scene.createObject("Stick", canvasObject);
        o.addComponent<RectLayout>().stretch();
        stick = &o.addComponent<Joystick>();
        stick->radius = 100.0f;
        stick->deadZone = 0.1f;
    }
    Joystick* stick = nullptr;
};

TEST_F(Sticks, AxesAreTheKnobOffsetOverTheRadiusWithARescaledDeadZone) {
    struct Case {
        const char* what;
        glm::vec2 drag;  // from the press point, pixels (= canvas units here)
        glm::vec2 axes;
    };
    // Past the dead zone the remaining 0.9 is stretched over 0 to 1: a drag of 11 gives 0.01 /
    // 0.9, about 0.011, and 55 gives 0.45 / 0.9 = 0.5. The length of the drag counts, not each
    // axis: (6, -7) is about 9.2 long and stays inside.
    const float justOut = (0.11f - 0.1f) / 0.9f;
    const Case cases[] = {
        {"centred", {0, 0}, {0, 0}},
        {"inside the dead zone", {6, -7}, {0, 0}},
        {"at the dead zone's edge", {10, 0}, {0, 0}},
        {"just outside it: barely moving, not a jump", {11, 0}, {justOut, 0}},
        {"halfway up", {0, 55}, {0, 0.5f}},
        {"at the radius, left", {-100, 0}, {-1, 0}},
        {"far beyond the radius, down: clamped", {0, -400}, {0, -1}},
        {"diagonal beyond the radius", {300, 300}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        const glm::vec2 press(500, 600);
        // The call returns false even though the stick follows this finger from here on.
        EXPECT_FALSE(ui().pointerDown(7, press)) << c.what;
        ui().pointerMove(7, press + c.drag);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-4f) << c.what;
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-4f) << c.what;
        EXPECT_LE(glm::length(stick->knobCentre() - stick->baseCentre()), 100.0f + 1e-3f) << c.what;
        ui().pointerUp(7, press + c.drag);
    }
}

TEST_F(Sticks, TheStickAppearsWhereTheFingerLandsAndHidesOnRelease) {
    EXPECT_FALSE(stick->visible());
    EXPECT_TRUE(drawn().empty()) << "hidden: nothing drawn";

    ui().pointerDown(1, {200, 300});
    ui().pointerMove(1, {260, 300});
    EXPECT_TRUE(stick->visible());
    // The stick's rect covers the canvas with its pivot in the middle, so own units are offset by (540, 960).
    EXPECT_EQ(stick->baseCentre(), glm::vec2(200 - 540, 300 - 960));
    const uitest::Coverage cov = uitest::coverage(drawn());
    EXPECT_EQ(cov.triangles, 4u) << "base and knob";
    // The knob has moved 60 to the right, so the leftmost edge belongs to the base and shows that
    // it stayed at the press point.
    EXPECT_NEAR(cov.bounds.min.x, 200 - stick->baseSize / 2, 1e-3f);

    ui().pointerDown(2, {900, 900});
    EXPECT_EQ(stick->touchId(), 1) << "a second finger does not steal it";
    ui().pointerUp(2, {900, 900});
    EXPECT_TRUE(stick->visible());

    ui().pointerUp(1, {260, 300});
    EXPECT_FALSE(stick->visible());
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));
}

TEST_F(Sticks, KeysGamepadAndBotHandInAxesAndAFingerWins) {
    stick->setExternalAxes(1, 1, AxisSource::Keyboard);
    EXPECT_NEAR(glm::length(stick->axes()), 1.0f, 1e-5f) << "a diagonal is no faster";
    stick->setExternalAxes(0, -1, AxisSource::Keyboard);
    EXPECT_EQ(stick->axes(), glm::vec2(0, -1));

    stick->setExternalAxes(0.15f, 0.0f, AxisSource::Gamepad);
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f)) << "inside the gamepad's own dead zone";
    EXPECT_FALSE(stick->gamepadInUse()) << "a resting stick is not use";
    stick->setExternalAxes(0.6f, 0.0f, AxisSource::Gamepad);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f) << "(0.6 - 0.2) / 0.8";

    // A finger wins over the external axes while it is down.
    ui().pointerDown(1, {500, 500});
    ui().pointerMove(1, {500, 600});
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-5f);
    EXPECT_TRUE(stick->visible());
    // Then the gamepad moves: it takes over and the stick hides.
    stick->setExternalAxes(-1.0f, 0.0f, AxisSource::Gamepad);
    EXPECT_FALSE(stick->visible());
    EXPECT_TRUE(stick->gamepadInUse());
    EXPECT_EQ(stick->axes(), glm::vec2(-1, 0));
    ui().pointerMove(1, {500, 700});
    EXPECT_EQ(stick->axes(), glm::vec2(-1, 0)) << "the old finger no longer steers";
    ui().pointerUp(1, {500, 700});

    // Shaping would show here: the vector is 0.5 long, and the stick's own dead zone of 0.1 would
    // shorten it to 0.4 / 0.9, about 0.44.
    stick->setExternalAxes(0.3f, -0.4f, AxisSource::Bot);
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-6f) << "the bot's axes pass as they are";
    EXPECT_NEAR(stick->Vertical(), -0.4f, 1e-6f);
}

TEST(StickShape, OutputRisesContinuouslyFromTheDeadZone) {
    float last = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float r = static_cast<float>(i) / 100.0f;
        const float out = Joystick::shapeAxes({r, 0.0f}, 0.1f).x;
        EXPECT_GE(out, last) << r;
        // A step of 0.01 in may raise the output by 0.01 / 0.9, about 0.0111. Without rescaling,
        // the first step out of the dead zone would leap from 0 to 0.11.
        EXPECT_LE(out - last, 0.0112f + 1e-4f) << "no jump at " << r;
        last = out;
    }
    EXPECT_FLOAT_EQ(last, 1.0f);
}

}  // namespace
