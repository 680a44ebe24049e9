// Where a guide line leads: to a free animal of the wanted kind in place of a spawn point or an animal
// already taken, to nothing rather than to empty grass, and round a fence along the walk's corners.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/fx/LineRenderer.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"
#include "game/core/IDropable.h"
#include "game/ui/GuideTarget.h"
#include "game/ui/LinePositions.h"

using namespace engine;
using game::Enums;
using game::LinePositions;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Stands in for an animal: a kind to be asked for, nothing else.
class TestAnimal : public Component, public game::IDropable {
public:
    Enums type = Enums::Sheep;
    Enums MyType() override { return type; }
    bool Dropped(const std::vector<ObjectRef>&, Enums) override { return false; }
};

class GuideLine : public ::testing::Test {
protected:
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
    SceneObject& animal(const char* name, Enums type, glm::vec3 at) {
        SceneObject& o = scene.createObject(name);
        o.setTag("animal");
        o.transform().setPosition(at);
        o.addComponent<TestAnimal>().type = type;
        return o;
    }
    SceneObject& spawnPoint(glm::vec3 at) {
        SceneObject& o = scene.createObject("Spawn13");
        o.setTag("spawnPos");
        o.transform().setPosition(at);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }

    Scene scene;
    SceneObject* player = nullptr;
    LinePositions* line = nullptr;
};

TEST_F(GuideLine, EndsOnAFreeAnimalOfTheWantedKindNeverOnASpawnPointOrATakenAnimal) {
    // The field: a spawn point at (20, 0, 0), with animals at various distances from it.
    SceneObject& spawn = spawnPoint({20, 0, 0});
    SceneObject& nearSheep = animal("NearSheep", Enums::Sheep, {21, 0, 0});
    SceneObject& farSheep = animal("FarSheep", Enums::Sheep, {30, 0, 0});
    SceneObject& turkey = animal("Turkey", Enums::Turkey, {20, 0, 0.5f});
    SceneObject& cave = scene.createObject("Cave");

    struct Case {
        std::string name;
        std::function<void()> act;  // what happens before the line's next tick
        const SceneObject* goal;    // where the line must lead then (null: nowhere)
    };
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
        frames(1);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line->goal().get(), c.goal);
        const std::vector<glm::vec3> drawn = line->line->drawnPoints();
        ASSERT_GE(drawn.size(), 2u);
        EXPECT_EQ(drawn.back(), player->transform().position()) << "the player end";
        if (c.goal) {
            EXPECT_EQ(drawn.front(), c.goal->transform().position()) << "the goal end";
            ASSERT_FALSE(line->path().empty());
            EXPECT_EQ(line->path().back(), c.goal->transform().position());
            EXPECT_FALSE(game::GuideTarget::IsSpawnPoint(*c.goal));
        } else {
            EXPECT_EQ(drawn.front(), drawn.back()) << "no line rather than one to empty grass";
            EXPECT_TRUE(line->path().empty());
        }
    }
    EXPECT_EQ(line->kind, Enums::Sheep);
}

TEST_F(GuideLine, ALineThroughAFenceBendsAlongTheWalkAndStraightensWhenTheFenceGoes) {
    scene.beginBatch();
    SceneObject& ground = scene.createObject("Ground");
    ground.addComponent<WalkableSurface>().size = glm::vec3(30, 0, 30);
    SceneObject& fence = scene.createObject("Fence");
    fence.transform().setPosition({0, 1, 0});
    BoxVolume& box = fence.addComponent<BoxVolume>();
    box.size = glm::vec3(1, 2, 12);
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
        EXPECT_LT(glm::distance(glm::vec2(ground->x, ground->z), glm::vec2(path[i].x, path[i].z)), 0.05f) << i;
    }
    for (std::size_t i = 1; i < path.size(); ++i) {
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const glm::vec3 p = glm::mix(path[i - 1], path[i], t);
            EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "leg " << i << " crosses the fence";
        }
    }
    const std::vector<glm::vec3> drawn = line->line->drawnPoints();
    EXPECT_EQ(drawn, std::vector<glm::vec3>(path.rbegin(), path.rend())) << "the renderer draws the same bends";

    // Without the fence, once the surface is rebuilt and the next plan is due, the line is straight.
    fence.setActive(false);
    for (int i = 0; i < 600 && line->path().size() > 2; ++i) frames(1);
    EXPECT_EQ(line->path().size(), 2u);

}

}  // namespace
