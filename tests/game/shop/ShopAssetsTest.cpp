// The shipped shop and level pieces as the level builds them: the parked horse, the auction curtain,
// the expansion's wall, rocks and fences, the sheriff's buildings and the dust puff, each loaded from
// its file with every component the game registers.

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/GameWorld.h"

#include "engine/anim/StateMachine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/BoxVolume.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/PoseLayout.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{-std::numeric_limits<float>::max()};
    void add(const glm::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// The box around every part of every model under `root` (switched-off ones too), in the space of
// `space` (root's own when left out).
Box partsBox(const SceneObject& root, const SceneObject* space = nullptr) {
    Box box;
    const glm::mat4 toRoot = (space ? space : &root)->transform().worldToLocal();
    for (const Model* model : root.getComponentsInChildren<Model>(true)) {
        const glm::mat4 toWorld = model->transform().localToWorld();
        for (const ModelPart& p : model->parts) {
            const glm::mat4 m = toRoot * toWorld * p.localMatrix();
            const float h = MeshBuilder::halfHeight(p.shape);
            for (int i = 0; i < 8; ++i) {
                const glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? h : -h, (i & 4) ? 0.5f : -0.5f, 1.0f);
                box.add(glm::vec3(m * corner));
            }
        }
    }
    return box;
}

class ShopAssetsTest : public gametest::GameWorld {
protected:
    SceneObject& copy(const std::string& path, glm::vec3 at = glm::vec3(0.0f)) {
        SceneObject* o = scene.instantiate(TemplateRef{path}, at);
        if (!o) throw std::runtime_error("no copy of " + path);
        return *o;
    }
};

// Where each piece's parts must reach. The expansion's pieces are laid out by their origin at one end
// (the level's collision boxes and the 46.3 m and 90 m slides assume it), so their ends are checked
// closely; the buildings only roughly, for their footprint in the level.
TEST_F(ShopAssetsTest, EachPieceLoadsAndSpansTheSpaceTheLevelLeavesForIt) {
    struct Case {
        const char* path;
        glm::vec3 lo, hi;  // expected corners of the parts' box
        float tolerance;
    };
    const Case cases[] = {
        {"models/props/expansion_wall.json", {0, 0, -0.25f}, {23, 2.3f, 0.25f}, 0.2f},
        {"models/props/rock_pile.json", {-1.3f, 0, 0}, {1.3f, 2.4f, 23}, 0.4f},
        {"models/props/pasture_fence.json", {0, 0, -0.12f}, {46, 1.15f, 0.12f}, 0.1f},
        {"models/props/auction_stand.json", {-3, 0, -3}, {3, 1.4f, 3.5f}, 0.3f},
        {"models/props/curtain.json", {-2.7f, 0, -0.2f}, {2.7f, 3.4f, 0.2f}, 0.3f},
        {"models/props/jail.json", {-2.2f, 0, -2.2f}, {2.2f, 3.0f, 2.2f}, 0.3f},
        {"models/props/sheriff_office.json", {-2.5f, 0, -2.0f}, {2.5f, 3.9f, 2.1f}, 0.3f},
        {"models/horse.json", {-0.35f, 0, -1.1f}, {0.35f, 2.4f, 1.4f}, 0.15f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SceneObject& piece = copy(c.path);
        ASSERT_FALSE(piece.getComponentsInChildren<Model>(true).empty());
        const Box box = partsBox(piece);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.lo[axis], c.lo[axis], c.tolerance) << "low end, axis " << axis;
            EXPECT_NEAR(box.hi[axis], c.hi[axis], c.tolerance) << "high end, axis " << axis;
        }
        scene.destroy(piece);
        frames(1);
    }
}

// The walk pose swings each leg from its top; a leg whose first part were the hoof would swing from the
// ankle and leave the leg standing.
TEST_F(ShopAssetsTest, HorseLegsSwingFromUnderTheBody) {
    SceneObject& horse = copy("models/horse.json");
    const Model* model = horse.getComponent<Model>();
    ASSERT_NE(model, nullptr);
    const PoseLayout layout = PoseLayout::of(model->parts);
    for (PartRole leg : {PartRole::LegFrontLeft, PartRole::LegFrontRight, PartRole::LegBackLeft, PartRole::LegBackRight}) {
        SCOPED_TRACE(static_cast<int>(leg));
        ASSERT_TRUE(layout.hasRole(leg));
        for (std::size_t i = 0; i < layout.size(); ++i) {
            if (layout.role(i) == leg) {
                EXPECT_GT(layout.pivot(i).y, 0.95f) << "part " << i;
            }
        }
    }
    for (PartRole r : {PartRole::Body, PartRole::Neck, PartRole::Head, PartRole::Tail}) EXPECT_TRUE(layout.hasRole(r));
    float headZ = 0.0f, tailZ = 0.0f;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout.role(i) == PartRole::Head) headZ = std::max(headZ, model->parts[i].position.z);
        if (layout.role(i) == PartRole::Tail) tailZ = std::min(tailZ, model->parts[i].position.z);
    }
    EXPECT_GT(headZ, 1.0f) << "facing +z";
    EXPECT_LT(tailZ, -0.8f);
}

TEST_F(ShopAssetsTest, ParkedHorseIsASolidBodyUntilSoldAndTakesTheSaleTrigger) {
    SceneObject& parked = copy("templates/shop/parked_horse.json", {-1, 0, 10});
    EXPECT_EQ(parked.name(), "ParkedHorse");
    const BoxVolume* volume = parked.getComponent<BoxVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->isTrigger);
    EXPECT_FALSE(volume->navObstacle);
    // The volume wraps the horse it stands for, within a hand's breadth on every side.
    const Box body = partsBox(parked);
    const glm::vec3 lo = volume->center - volume->size * 0.5f;
    const glm::vec3 hi = volume->center + volume->size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], body.lo[axis], 0.2f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], body.hi[axis], 0.2f) << "axis " << axis;
    }

    // The zone finds the machine as it does in the level: the first one under the parked horse.
    StateMachine* machine = parked.getComponentInChildren<StateMachine>(true);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->object().name(), "Body");
    frames(3);
    EXPECT_TRUE(machine->isInState("Idle"));
    EXPECT_EQ(machine->currentPose(), "idle");
    ASSERT_NO_THROW(machine->setTrigger("satinalindi"));
    frames(1);
    EXPECT_TRUE(machine->isInState("Bought"));
    EXPECT_FALSE(machine->getTrigger("satinalindi")) << "taken by the transition";
    frames(120);
    EXPECT_TRUE(machine->isInState("Bought")) << "stays sold";
}

TEST_F(ShopAssetsTest, CurtainOpensOnItsTriggerAndItsClothsGatherAtTheirPosts) {
    // As the level holds it: the machine on the curtain's object, the model copied under it.
    scene.beginBatch();
    SceneObject& curtain = scene.createObject("Curtain");
    StateMachine& machine = curtain.addComponent<StateMachine>("graphs/curtain.json");
    scene.endBatch();
    SceneObject& cloth = copy("models/props/curtain.json");
    cloth.transform().setParent(&curtain.transform());
    frames(3);
    EXPECT_TRUE(machine.isInState("Closed"));
    ASSERT_NO_THROW(machine.setTrigger("acil"));
    frames(1);
    EXPECT_TRUE(machine.isInState("Open"));
    frames(60);
    EXPECT_TRUE(machine.isInState("Open"));

    // Each cloth reaches from the inner face of its post to the middle, and scaled along x it shrinks
    // toward that post.
    struct Half {
        const char* name;
        float post;  // x of the post's inner face, in the curtain's space
    };
    for (const Half& h : {Half{"Left", -2.5f}, Half{"Right", 2.5f}}) {
        SCOPED_TRACE(h.name);
        Transform* t = cloth.transform().find(h.name);
        ASSERT_NE(t, nullptr);
        const Box closed = partsBox(t->object(), &cloth);
        EXPECT_NEAR(closed.lo.x, std::min(h.post, 0.0f), 0.05f);
        EXPECT_NEAR(closed.hi.x, std::max(h.post, 0.0f), 0.05f);
        t->setLocalScale({0.1f, 1.0f, 1.0f});
        const Box gathered = partsBox(t->object(), &cloth);
        EXPECT_NEAR(gathered.hi.x - gathered.lo.x, 0.25f, 0.02f);
        EXPECT_NEAR(h.post < 0 ? gathered.lo.x : gathered.hi.x, h.post, 0.02f) << "gathered at its post";
    }
}

// The expansion switches its puffs on as the wall and the rocks start to slide: each plays once, rising
// and swelling, and is switched off by itself when its last dot has gone, ready to be switched on again.
TEST_F(ShopAssetsTest, SmokePuffPlaysOnceRisingAndSwitchesItselfOff) {
    SceneObject& smoke = copy("templates/fx/smoke.json", {30, 0, -6});
    ParticleSystem* ps = smoke.getComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frames(1);
        EXPECT_GT(ps->particleCount(), 0u) << "plays as soon as it is on";
        run(0.6f);
        ASSERT_GT(ps->particleCount(), 0u);
        float meanY = 0.0f, reach = 0.0f;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            meanY += p.position.y / static_cast<float>(ps->particleCount());
            reach = std::max(reach, glm::length(glm::vec2(p.position.x - 30.0f, p.position.z + 6.0f)) + ps->sizeOf(p) * 0.5f);
        }
        EXPECT_GT(meanY, 0.4f) << "rising";
        EXPECT_GT(reach, 1.0f);
        EXPECT_LT(reach, 2.5f) << "about 3 m across";
        EXPECT_TRUE(smoke.activeSelf());
        run(1.2f);
        EXPECT_EQ(ps->particleCount(), 0u);
        EXPECT_FALSE(smoke.activeSelf()) << "switched itself off within about 1.5 s";
        smoke.setActive(true);
    }
}

}  // namespace
