// Buzzes go to the attached motor and are recorded either way.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Vibration.h"
#include "engine/platform/VibrationBackend.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

struct RecordingMotor : VibrationBackend {
    std::vector<int> buzzes;
    void vibrate(int ms) override { buzzes.push_back(ms); }
};

TEST(Vibration, RoutesToTheAttachedMotorAndRecordsHeadless) {
    Scene scene;
    Vibration& v = scene.system<Vibration>();
    v.vibrate(40);  // no motor yet: recorded only
    EXPECT_EQ(v.count(), 1);
    EXPECT_EQ(v.lastMilliseconds(), 40);

    RecordingMotor motor;
    v.attach(&motor);
    v.vibrate(25);
    v.vibrate(0);    // nothing to feel
    v.vibrate(-5);
    v.vibrate(120);
    EXPECT_EQ(motor.buzzes, (std::vector<int>{25, 120}));
    EXPECT_EQ(v.count(), 3);
    EXPECT_EQ(v.lastMilliseconds(), 120);
    EXPECT_EQ(v.totalMilliseconds(), 185);

    v.attach(nullptr);
    v.vibrate(10);
    EXPECT_EQ(motor.buzzes.size(), 2u);
    EXPECT_EQ(v.count(), 4);
}

}  // namespace
