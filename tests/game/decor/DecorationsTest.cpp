// The decorations: the two spinners turn about the axes their behaviour (not their names) gives, a
// quarter turn in 4.5 s; the bush runs to its rest point and waits there until its next run; the
// billboard and the look-at sprite face the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/decor/BillboardText.h"
#include "game/decor/BushMovement.h"
#include "game/decor/LookatCamera.h"
#include "game/decor/RotateAroundY.h"
#include "game/decor/RotateAroundZ.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void run(engine::Scene& scene, float seconds) {
    // Stopping half a step early keeps rounding in the summed clock from adding or losing a frame:
    // one second ends at about 0.9917, which is passed on the 60th frame and not on the 59th.
    const double end = scene.clock().time() + seconds - kDt / 2;
    while (scene.clock().time() < end) scene.frame(kDt);
}

float angleBetween(const glm::vec3& a, const glm::vec3& b) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN.
    // The clamp turns that into an angle of 0.
    return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// Runs one spinner from a tilted start and checks axis, amount and direction separately. ownAxis
// is given in the object's own frame.
template <class Spinner>
void checkSpinner(const glm::vec3& ownAxis, float speed, float seconds, float expectedDegrees) {
    engine::Scene scene(1);
    engine::SceneObject& o = scene.createObject("Spinner");
    // Tilted, so that the object's own axes are not the world's.
    const glm::quat start = engine::angles::fromEuler(glm::vec3(30.0f, 40.0f, 10.0f));
    o.transform().setLocalRotation(start);
    o.addComponent<Spinner>()._custom_speed = speed;
    run(scene, seconds);
    const glm::quat now = o.transform().localRotation();
    // A turn about an axis leaves that axis where it was, so its world direction must be the same
    // before and after.
    EXPECT_LT(angleBetween(now * ownAxis, start * ownAxis), 0.01f) << "it turns about its own axis";
    // Since now = start * turn, multiplying by the inverse of start leaves only the rotation added
    // during the run.
    const glm::quat turn = glm::inverse(start) * now;  // in its own frame
    EXPECT_NEAR(glm::degrees(glm::angle(turn)), expectedDegrees, 0.05f);
    // The angle alone cannot tell the direction: a quarter turn backwards also measures 90
    // degrees, but its axis points the other way and the dot product is -1.
    EXPECT_GT(glm::dot(glm::axis(turn), ownAxis), 0.999f) << "and the right way round";
}

TEST(Spinners, RotateAroundYTurnsAboutItsOwnZAxisAndRotateAroundZAboutItsOwnYAxis) {
    struct Case {
        float speed;
        float seconds;
        float degrees;
    };
    // The expected angles follow from 20 degrees a second times the factor: 1 * 4.5 * 20 = 90, 2 *
    // 1 * 20 = 40 and 0.5 * 3 * 20 = 30.
    for (const Case c : {Case{1.0f, 4.5f, 90.0f}, Case{2.0f, 1.0f, 40.0f}, Case{0.5f, 3.0f, 30.0f}}) {
        SCOPED_TRACE("factor " + std::to_string(c.speed));
        checkSpinner<game::RotateAroundY>(glm::vec3(0, 0, 1), c.speed, c.seconds, c.degrees);
        checkSpinner<game::RotateAroundZ>(glm::vec3(0, 1, 0), c.speed, c.seconds, c.degrees);
    }
}

TEST(Bush, ItFirstRunsOneToFourteenSecondsAfterItStartsAndRestsAtTheFarPointUntilPutBack) {
    // Whole seconds of each bush's first move, so times that differ by a few frames do not count
    // as different.
    std::set<int> firstRuns;
    for (int place = 0; place < 6; ++place) {
        SCOPED_TRACE("bush " + std::to_string(place));
        engine::Scene scene(1);
        engine::SceneObject& o = scene.createObject("Bush");
        // The scenes are all created alike and only this position changes, so differing first runs
        // must come from the place.
        const glm::vec3 home(10.0f + 3.7f * static_cast<float>(place), 0.0f, -4.0f);
        o.transform().setPosition(home);
        game::BushMovement& bush = o.addComponent<game::BushMovement>();
        scene.frame(kDt);  // it starts
        EXPECT_EQ(bush.startPos, home);

        double firstMove = -1.0;
        while (scene.clock().time() < 16.0 && firstMove < 0.0) {
            scene.frame(kDt);
            if (glm::distance(o.transform().position(), home) > 1e-4f) firstMove = scene.clock().time();
        }
        // Also catches a bush that never moved, because firstMove is then still -1.
        ASSERT_GE(firstMove, 1.0);
        firstRuns.insert(static_cast<int>(firstMove));
        EXPECT_LE(firstMove, 14.0 + 2 * kDt);

        // It waits at the far point until the next run puts it back at its start, 25 to 35 s after the
        // first run began; where the period is above 25 s it is seen resting there.
        double backAt = -1.0;
        bool restSeen = false;
        while (scene.clock().time() < firstMove + 36.0 && backAt < 0.0) {
            const glm::vec3 before = o.transform().position();
            scene.frame(kDt);
            const glm::vec3 now = o.transform().position();
            // Looked at only from 25.05 s on, when the run must be over and a period close to the
            // minimum may already have ended.
            if (scene.clock().time() > firstMove + 25.05 && glm::distance(now, game::BushMovement::kRestPoint) < 1e-3f) {
                restSeen = true;
            }
            // Five units within one frame would be 300 units a second, far beyond rolling, so a
            // step this large can only be the return to the start.
            if (glm::distance(now, before) > 5.0f) backAt = scene.clock().time();  // put back, not rolled
        }
        ASSERT_GT(backAt, 0.0) << "a second run comes";
        EXPECT_GE(backAt - firstMove, 25.0 - 2 * kDt);
        EXPECT_LE(backAt - firstMove, 35.0 + 2 * kDt);
        // With a period above 25.2 s there is at least 0.15 s, about nine frames, in which the
        // rest can be seen. A shorter period may leave no frame to see it in.
        if (backAt - firstMove > 25.2) {
            EXPECT_TRUE(restSeen) << "it rested at the far point";
        }
        EXPECT_LT(glm::distance(o.transform().position(), home), 0.5f) << "from its start again";
    }
    EXPECT_GT(firstRuns.size(), 1u) << "bushes in different places keep different times";
}

TEST(Bush, ItDrawsFromItsOwnStreamAndLeavesTheScenesAlone) {
    engine::Scene with(5), without(5);
    with.createObject("Bush").addComponent<game::BushMovement>();
    with.frame(kDt);
    without.frame(kDt);
    // Both scenes are built with the same number and run one frame. Had the bush drawn from the
    // scene's generator, the first scene would be ahead and its next value would come from further
    // along the sequence.
    EXPECT_EQ(with.random().range(0, 1000000), without.random().range(0, 1000000));
}

TEST(FacingTheCamera, TheBillboardLooksAtTheCameraUprightAndTheSpriteLiesParallelToTheScreen) {
    engine::Scene scene(1);
    scene.beginBatch();
    engine::SceneObject& cam = scene.createObject("Camera");
    cam.addComponent<engine::Camera>().isMain = true;
    cam.transform().setPosition({0.0f, 12.0f, -10.0f});
    // Pitched and yawed, and not aimed at either object, so facing the camera's position and lying
    // parallel to its screen are different answers.
    cam.transform().setRotation(engine::angles::fromEuler({50.0f, 20.0f, 0.0f}));
    engine::SceneObject& label = scene.createObject("Label");
    label.transform().setPosition({3.0f, 1.0f, 4.0f});
    label.addComponent<game::BillboardText>();
    engine::SceneObject& sprite = scene.createObject("Sprite");
    sprite.transform().setPosition({-2.0f, 0.5f, 1.0f});
    sprite.addComponent<game::LookatCamera>();
    scene.endBatch();
    scene.frame(kDt);

    // From the label to the camera: (-3, 11, -14). The label's own +z must point along this, so
    // its result depends on where it stands.
    const glm::vec3 toCamera = cam.transform().position() - label.transform().position();
    EXPECT_LT(angleBetween(label.transform().rotation() * glm::vec3(0, 0, 1), toCamera), 0.01f);
    EXPECT_NEAR((label.transform().rotation() * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f) << "upright: no roll";

    const glm::quat c = cam.transform().rotation();
    const glm::quat s = sprite.transform().rotation();
    // The sprite's +z is the reverse of the camera's, whatever the sprite's own position.
    EXPECT_LT(angleBetween(s * glm::vec3(0, 0, 1), c * glm::vec3(0, 0, -1)), 0.01f) << "faces the camera";
    EXPECT_LT(angleBetween(s * glm::vec3(0, 1, 0), c * glm::vec3(0, 1, 0)), 0.01f) << "with the screen's up";
}

}  // namespace
