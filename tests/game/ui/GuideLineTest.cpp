// Where a guide line leads: to a free animal of the wanted kind in place of a spawn point or an animal
// already taken, to nothing rather than to empty grass, and round a fence along the walk's corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "game/core/IDropable.h"
#include "game/ui/GuideArrow.h"
#include "game/ui/GuideTarget.h"
#include "game/ui/LinePositions.h"

using namespace engine;
using game::Enums;
using game::LinePositions;

namespace {

// One frame at 60 a second, so the 600 frames allowed further down are ten seconds.
constexpr float kDt = 1.0f / 60.0f;

// Stands in for an animal: a kind to be asked for, nothing else.
class TestAnimal : public Component, public game::IDropable {
public:
    Enums type = Enums::Sheep;
    Enums MyType() override { return type; }
    // Refuses whatever is dropped on it; the override is there because the interface demands it.
    bool Dropped(const std::vector<ObjectRef>&, Enums) override { return false; }
};

class GuideLine : public ::testing::Test {
protected:
    // Sets up the player's end of the line. The goal end, pos1, is left for each test to choose,
    // and the batch lets pos2 be set before the components start.
    void SetUp() override {
        scene.beginBatch();
        player = &scene.createObject("Cowboy");
        player->transform().setPosition({-9, 0.08f, 0});
        SceneObject& o = scene.createObject("Line");
        o.addComponent<LineRenderer>().width = 0.3f;
        line = &o.addComponent<LinePositions>();
        line->pos2 = player;
        scene.endBatch();
    }
    // The tag "animal" is what makes the animal free to be led to; a test changes the tag to play
    // a catch. The kind is asked for through IDropable.
    SceneObject& animal(const char* name, Enums type, glm::vec3 at) {
        SceneObject& o = scene.createObject(name);
        o.setTag("animal");
        o.transform().setPosition(at);
        o.addComponent<TestAnimal>().type = type;
        return o;
    }
    // Marks a place where animals appear, which may be given as a target but must not end up as
    // the goal.
    SceneObject& spawnPoint(glm::vec3 at) {
        SceneObject& o = scene.createObject("Spawn13");
        o.setTag("spawnPos");
        o.transform().setPosition(at);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }

    // The scene owns the objects behind the two pointers below, so they are good for as long as it
    // lives.
    Scene scene;
    SceneObject* player = nullptr;
    LinePositions* line = nullptr;
};

TEST_F(GuideLine, EndsOnAFreeAnimalOfTheWantedKindNeverOnASpawnPointOrATakenAnimal) {
    // The field: a spawn point at (20, 0, 0), with animals at various distances from it.
    SceneObject& spawn = spawnPoint({20, 0, 0});
    // Distances from the spawn point decide the first cases: the turkey is 0.5 away, this sheep 1
    // and the far sheep 10.
    SceneObject& nearSheep = animal("NearSheep", Enums::Sheep, {21, 0, 0});
    SceneObject& farSheep = animal("FarSheep", Enums::Sheep, {30, 0, 0});
    SceneObject& turkey = animal("Turkey", Enums::Turkey, {20, 0, 0.5f});
    // It has neither a tag nor a kind, so it stands for a plain place.
    SceneObject& cave = scene.createObject("Cave");

    struct Case {
        std::string name;
        std::function<void()> act;  // what happens before the line's next tick
        const SceneObject* goal;    // where the line must lead then (null: nowhere)
    };
    // The cases build on one another: each starts from the target, kind and tags the one before
    // left behind, so they cannot be reordered or run alone.
    const std::vector<Case> cases = {
        {"a spawn point with any kind wanted: the animal nearest it",
         [&] {
             line->kind = Enums::random;
             line->pos1 = &spawn;
         },
         &turkey},
        {"with sheep wanted: the sheep nearest it, not the nearer turkey", [&] { line->kind = Enums::Sheep; },
         &nearSheep},
        {"a free animal is its own goal, and its kind is wanted from then on", [&] { line->pos1 = &farSheep; },
         &farSheep},
        {"caught by someone else: the next free sheep", [&] { farSheep.setTag("Untagged"); }, &nearSheep},
        {"aimed at a sheep again",
         [&] {
             // Target and tag are both restored before the next frame runs, so the line finds the
             // sheep free when it looks.
             line->pos1 = &farSheep;
             farSheep.setTag("animal");
         },
         &farSheep},
        {"gone: the free sheep nearest where it stood", [&] { scene.destroy(farSheep); }, &nearSheep},
        {"switched off: not free either", [&] { nearSheep.setActive(false); }, nullptr},
        {"a place is its own goal", [&] { line->pos1 = &cave; }, &cave},
    };
    for (const Case& c : cases) {
        c.act();
        // A single frame has to be enough for the line to notice the change and choose again.
        frames(1);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line->goal().get(), c.goal);
        const std::vector<glm::vec3> drawn = line->line->drawnPoints();
        ASSERT_GE(drawn.size(), 2u);
        // The drawn line runs from the goal to the player, while path() runs from the player to
        // the goal, so their ends are compared crosswise.
        EXPECT_EQ(drawn.back(), player->transform().position()) << "the player end";
        if (c.goal) {
            EXPECT_EQ(drawn.front(), c.goal->transform().position()) << "the goal end";
            ASSERT_FALSE(line->path().empty());
            EXPECT_EQ(line->path().back(), c.goal->transform().position());
            EXPECT_FALSE(game::GuideTarget::IsSpawnPoint(*c.goal));
        } else {
            // Without a goal both ends lie on the player, which gives a line of no length. This is
            // the case with both sheep unavailable: the turkey is still free but not of the wanted
            // kind.
            EXPECT_EQ(drawn.front(), drawn.back()) << "no line rather than one to empty grass";
            EXPECT_TRUE(line->path().empty());
        }
    }
    // The kind was last wanted as sheep, and aiming at the cave, which has none, must not change
    // that.
    EXPECT_EQ(line->kind, Enums::Sheep);
}

// Player and sheep stand on opposite sides of a fence, so the walk has to go round one of its
// ends.
TEST_F(GuideLine, ALineThroughAFenceBendsAlongTheWalkAndStraightensWhenTheFenceGoes) {
    scene.beginBatch();
    SceneObject& ground = scene.createObject("Ground");
    // The ground reaches 15 units from the origin on both axes, which leaves 9 units to walk past
    // either end of the fence.
    ground.addComponent<WalkableSurface>().size = glm::vec3(30, 0, 30);
    SceneObject& fence = scene.createObject("Fence");
    // Raised by half its height of 2, so the box stands on the ground instead of sinking into it.
    fence.transform().setPosition({0, 1, 0});
    BoxVolume& box = fence.addComponent<BoxVolume>();
    // Seen from above the fence covers x from -0.5 to 0.5 and z from -6 to 6. The direct way from
    // x = -9 to x = 9 at z = 0 cuts through it.
    box.size = glm::vec3(1, 2, 12);
    // Makes the box cut a hole in the walkable ground; the bend depends on it.
    box.navObstacle = true;
    SceneObject& sheep = animal("Sheep", Enums::Sheep, {9, 0, 0});
    scene.endBatch();
    NavWorld& nav = scene.system<NavWorld>();
    line->pos1 = &sheep;
    frames(2);

    const std::vector<glm::vec3>& path = line->path();
    ASSERT_GT(path.size(), 2u) << "the straight line would cross the fence";
    EXPECT_EQ(path.front(), player->transform().position());
    EXPECT_EQ(path.back(), sheep.transform().position()) << "the last point is at the target";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::optional<glm::vec3> ground = nav.sampleNearest(path[i], 0.5f);
        ASSERT_TRUE(ground.has_value()) << "point " << i << " off the walkable ground";
        // Heights are left out, because the player's end lies 0.08 above the ground.
        EXPECT_LT(glm::distance(glm::vec2(ground->x, ground->z), glm::vec2(path[i].x, path[i].z)), 0.05f) << i;
    }
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Corners outside the fence do not prove that the legs between them are, so points along
        // each leg are tested too.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const glm::vec3 p = glm::mix(path[i - 1], path[i], t);
            EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "leg " << i << " crosses the fence";
        }
    }
    const std::vector<glm::vec3> drawn = line->line->drawnPoints();
    // The renderer holds the same points in the opposite order, hence the reverse iterators.
    EXPECT_EQ(drawn, std::vector<glm::vec3>(path.rbegin(), path.rend())) << "the renderer draws the same bends";

    // Without the fence, once the surface is rebuilt and the next plan is due, the line is straight.
    fence.setActive(false);
    // The new plan comes at no fixed frame, so the loop waits up to 600 frames and stops once two
    // points remain.
    for (int i = 0; i < 600 && line->path().size() > 2; ++i) frames(1);
    EXPECT_EQ(line->path().size(), 2u);

}

// Moves one goal around a fixed camera and compares the arrow's direction and place with a
// projection worked out here.
TEST_F(GuideLine, TheEdgeArrowPointsToAGoalOutOfViewAndHidesWhenItComesIntoView) {
    scene.beginBatch();
    SceneObject& eye = scene.createObject("Camera");
    eye.addComponent<Camera>().isMain = true;  // at the origin, looking along +z
    SceneObject& canvas = scene.createObject("Screen");
    canvas.addComponent<Canvas>();
    SceneObject& arrowObject = scene.createObject("Arrow");
    arrowObject.transform().setParent(&canvas.transform(), false);
    arrowObject.addComponent<RectLayout>().sizeDelta = glm::vec2(120.0f);
    arrowObject.addComponent<Image>().sprite = "arrow";
    game::GuideArrow& arrow = arrowObject.addComponent<game::GuideArrow>();
    SceneObject& goal = scene.createObject("Zone");
    line->pos1 = &goal;
    // In front of the camera, so the player's end of the line is in view and the goal's place
    // alone varies.
    player->transform().setPosition({0, 0, 5});
    scene.endBatch();
    const Camera& camera = *eye.getComponent<Camera>();

    struct Case {
        const char* name;
        glm::vec3 at;  // where the goal stands
        bool shown;
    };
    // The last case returns to a visible goal, to show that an arrow already shown hides again.
    const Case cases[] = {
        {"in view", {1, -1, 10}, false},   {"off to the right", {40, 0, 10}, true},
        {"far below", {2, -60, 12}, true}, {"up and to the left", {-30, 40, 12}, true},
        {"behind the camera", {3, 1, -10}, true}, {"back in view", {0, 0, 8}, false},
    };
    const glm::vec2 screen = scene.system<Display>().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goal.transform().setPosition(c.at);
        frames(2);
        EXPECT_EQ(arrow.shown(), c.shown);
        if (!c.shown) {
            // A hidden arrow must not keep reporting the goal it pointed to before.
            EXPECT_FALSE(arrow.goal());
            continue;
        }
        EXPECT_EQ(arrow.goal(), goal.ref());
        const glm::vec3 projected = camera.worldToScreen(c.at, screen);
        glm::vec2 way = glm::vec2(projected) - screen * 0.5f;
        // Dividing by a negative depth mirrors a point behind the camera through the screen's
        // centre, so the direction is turned round. For the goal at (3, 1, -10) the raw projection
        // lies on the opposite side.
        if (projected.z <= 0.0f) way = -way;
        // The picture's own up, as laid out on the screen, is the way it points.
        const RectLayout& layout = *arrowObject.getComponent<RectLayout>();
        // Column 1 of the matrix is the picture's y axis; normalizing it drops the canvas scale.
        const glm::vec2 up = glm::normalize(glm::vec2(layout.placement().toCanvas[1]));
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp.
        const float degrees = glm::degrees(std::acos(std::clamp(glm::dot(up, glm::normalize(way)), -1.0f, 1.0f)));
        EXPECT_LT(degrees, 3.0f) << "points toward the goal";
        const glm::vec2 pixel = layout.pivotPixel();
        // The margin is in canvas units and pivotPixel() in pixels, so the scale factor brings
        // them together.
        const float inset = arrow.margin * canvas.getComponent<Canvas>()->scaleFactor();
        EXPECT_GE(pixel.x, inset - 0.5f);
        EXPECT_GE(pixel.y, inset - 0.5f);
        EXPECT_LE(pixel.x, screen.x - inset + 0.5f);
        EXPECT_LE(pixel.y, screen.y - inset + 0.5f);
        // The bounds above would also accept an arrow in the middle of the screen, so it must lie
        // within a pixel of at least one inset edge.
        const bool onAnEdge = std::abs(pixel.x - inset) < 1.0f || std::abs(pixel.y - inset) < 1.0f ||
                              std::abs(pixel.x - (screen.x - inset)) < 1.0f ||
                              std::abs(pixel.y - (screen.y - inset)) < 1.0f;
        EXPECT_TRUE(onAnEdge) << "at the screen's edge, a margin inside: " << pixel.x << ", " << pixel.y;
    }
}

}  // namespace
