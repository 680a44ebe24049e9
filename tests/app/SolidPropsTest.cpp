// The yard's props are solid, on every level of the build list: the cowboy walked into each one from
// four sides stops outside what its model stands on; with a full stack, walked along each side of it and in at its
// middle, no carried animal meets any part of it, roof and eaves included; and the walkable ground joins up exactly as
// it does without the props' volumes (spawn points, the queue, the customers' routes, the pens, the zones, the door,
// the cave), so nothing a customer, a hand or an animal walks to is cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "BuildListLevels.h"
#include "app/GameSession.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Model.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRef.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/core/ICatchable.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/player/PlayerStackController.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr float kCowboyRadius = 0.35f;
const glm::vec3 kCustomersStart(-16.14f, 0.0f, -23.95f);  // where the game creates its customers
const glm::vec3 kCave(-122.6f, 0.0f, 16.0f);              // the cave's golden animal

// A prop of the level, by its object; `focus` (model space, x and z) with a radius picks the part of a
// model that is solid when the rest of it is ground to walk on.
struct Prop {
    std::string path;
    glm::vec2 focus{0.0f};
    float focusRadius = 0.0f;
};

// The props every level has, outside its scenery.
const std::vector<Prop> kPlaceProps = {
    {"SheriffPlace/Jail"},
    {"SheriffPlace/Office"},
    {"AuctionPlace/Stand", {0.0f, -2.1f}, 0.45f},  // the lectern: the ring round it is walked into
};

struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    void add(const glm::vec3& p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    void add(const Box& b) { add(b.lo), add(b.hi); }
    bool empty() const { return lo.x > hi.x; }
    bool overlaps(const Box& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y && lo.z < o.hi.z && o.lo.z < hi.z;
    }
    // How far the point is from the box seen from above; 0 inside it.
    float flatDistance(const glm::vec3& p) const {
        const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x}), dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
        return std::hypot(dx, dz);
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.lo.x << ", " << b.lo.y << ", " << b.lo.z << ")-(" << b.hi.x << ", " << b.hi.y << ", "
              << b.hi.z << ")";
}

// The world box round each solid part of the models on `o` and below it; with a focus, only the parts
// whose middle lies within its radius.
std::vector<Box> partBoxes(const engine::SceneObject& o, const Prop* prop = nullptr) {
    std::vector<Box> boxes;
    const glm::mat4 toModel = glm::inverse(o.transform().localToWorld());
    for (const engine::Model* model : o.getComponentsInChildren<engine::Model>()) {
        const glm::mat4 world = model->transform().localToWorld();
        for (const engine::ModelPart& part : model->parts) {
            const glm::mat4 m = world * part.localMatrix();
            if (prop && prop->focusRadius > 0.0f) {
                const glm::vec3 mid = glm::vec3(toModel * m * glm::vec4(0, 0, 0, 1));
                if (glm::distance(glm::vec2(mid.x, mid.z), prop->focus) > prop->focusRadius) continue;
            }
            Box b;
            for (int c = 0; c < 8; ++c)
                b.add(glm::vec3(
                    m * glm::vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f, 1.0f)));
            boxes.push_back(b);
        }
    }
    return boxes;
}

// What the prop stands on: its parts that reach down to the ground and rise above it.
std::vector<Box> footprint(const std::vector<Box>& parts) {
    std::vector<Box> feet;
    for (const Box& b : parts)
        if (b.lo.y <= 0.3f && b.hi.y >= 0.3f) feet.push_back(b);
    return feet;
}

float flatDistance(const std::vector<Box>& boxes, const glm::vec3& p) {
    float d = std::numeric_limits<float>::max();
    for (const Box& b : boxes) d = std::min(d, b.flatDistance(p));
    return d;
}

Box united(const std::vector<Box>& parts) {
    Box u;
    for (const Box& b : parts) u.add(b);
    return u;
}

using leveltest::Level;

const glm::vec3 kSides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

class SolidProps : public testing::TestWithParam<Level> {
protected:
    // The level with the sheriff's place standing (it is bought) and the tallest stack there is.
    void SetUp() override {
        game::SavedProgress::set(game::SaveKeys::Level, GetParam().index);
        store->setInt("capacity", 6);
        session = std::make_unique<app::GameSession>(LARIAT_SOURCE_DIR "/assets", 3);
        session->startAndSettle(static_cast<float>(kFrame));
        ASSERT_EQ(session->scenes().activeSceneIndex(), GetParam().index);
        engine::SceneObject* sheriff = scene().find("SheriffPlace");
        ASSERT_NE(sheriff, nullptr);
        sheriff->setActive(true);
        sheriff->transform().setLocalScale(glm::vec3(1.0f));
        scene().system<engine::NavWorld>().build();
        frames(30);
        cowboy = scene().find("Cowboy");
        ASSERT_NE(cowboy, nullptr);
        stick = scene().findComponent<engine::Joystick>(true);
        ASSERT_NE(stick, nullptr);
    }

    engine::Scene& scene() { return session->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene().frame(kFrame);
    }
    // The stick held toward world direction `d` (stick up walks toward -x, stick right toward +z).
    void push(const glm::vec3& d) { stick->setExternalAxes(d.z, -d.x, engine::AxisSource::Bot); }
    void placeCowboy(const glm::vec3& p) {
        stick->setExternalAxes(0.0f, 0.0f, engine::AxisSource::Bot);
        cowboy->transform().setPosition(p);
        frames(5);
    }
    // Something solid other than the cowboy stands within `radius` of `p`, at his body's height.
    bool crowded(const glm::vec3& p, float radius) {
        for (engine::Volume* v :
             scene().system<engine::PhysicsWorld>().overlapSphere(p + glm::vec3(0, 0.9f, 0), radius, false))
            if (&v->object() != cowboy) return true;
        return false;
    }
    // The place props and every piece of the level's scenery that stands on a solid volume of its own:
    // each level has its own (barns and oaks on the ranch, an adobe barn and cacti on the mesa). The
    // windmill is left out: it is solid at its foot only, and it stands where no stack is carried.
    std::vector<Prop> props() {
        std::vector<Prop> all = kPlaceProps;
        engine::SceneObject* scenery = scene().find("Scenery");
        EXPECT_NE(scenery, nullptr);
        if (!scenery) return all;
        for (std::size_t i = 0; i < scenery->transform().childCount(); ++i) {
            engine::SceneObject& o = scenery->transform().child(i).object();
            if (o.name() == "Windmill") continue;
            const engine::BoxVolume* v = o.getComponent<engine::BoxVolume>();
            if (v && v->isSolid() && v->navObstacle) all.push_back({"Scenery/" + o.name()});
        }
        EXPECT_GT(all.size(), kPlaceProps.size() + 5) << "the level's yard has props of its own";
        return all;
    }
    engine::SceneObject& prop(const Prop& p) {
        engine::SceneObject* o = scene().find(p.path);
        EXPECT_NE(o, nullptr) << p.path;
        return *o;
    }
    // Every solid volume of the table's props.
    std::vector<engine::BoxVolume*> propVolumes() {
        std::vector<engine::BoxVolume*> all;
        for (const Prop& p : props())
            for (engine::BoxVolume* v : prop(p).getComponentsInChildren<engine::BoxVolume>())
                if (!v->isTrigger) all.push_back(v);
        return all;
    }

    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    std::unique_ptr<app::GameSession> session;
    engine::SceneObject* cowboy = nullptr;
    engine::Joystick* stick = nullptr;
};

TEST_P(SolidProps, TheCowboyWalkedIntoAPropStopsOutsideWhatItStandsOn) {
    for (const Prop& p : props()) {
        SCOPED_TRACE(p.path);
        engine::SceneObject& o = prop(p);
        const std::vector<engine::BoxVolume*> volumes = o.getComponentsInChildren<engine::BoxVolume>();
        ASSERT_FALSE(volumes.empty()) << "it has a volume";
        const std::vector<Box> feet = footprint(partBoxes(o, &p));
        ASSERT_FALSE(feet.empty()) << "its model stands on the ground";
        std::vector<Box> solid;
        for (const engine::BoxVolume* v : volumes) {
            EXPECT_TRUE(v->isSolid() && v->navObstacle) << "solid, and cut out of the walkable ground";
            solid.push_back(Box{v->worldBounds().min, v->worldBounds().max});
        }
        float closestStop = std::numeric_limits<float>::max();
        // Toward the middle of each part it stands on, from four sides.
        for (const Box& foot : feet) {
            const glm::vec3 mid = (foot.lo + foot.hi) * 0.5f;
            for (const glm::vec3& side : kSides) {
                const glm::vec3 half = (foot.hi - foot.lo) * 0.5f;
                const glm::vec3 start = glm::vec3(mid.x, 0.0f, mid.z) + side * (std::abs(glm::dot(half, side)) + 3.0f);
                if (crowded(start, 0.6f)) continue;  // something else stands on that side
                placeCowboy(start);
                float nearest = std::numeric_limits<float>::max();
                for (double t = 0.0; t < 1.5; t += kFrame) {
                    push(-side);
                    scene().frame(kFrame);
                    nearest = std::min(nearest, flatDistance(feet, cowboy->transform().position()));
                }
                const glm::vec3 at = cowboy->transform().position();
                EXPECT_GE(nearest, kCowboyRadius - 0.03f)
                    << "from the " << side.x << ", " << side.z << " side his capsule reached into " << foot << ", at ("
                    << at.x << ", " << at.z << ")";
                closestStop = std::min(closestStop, flatDistance(solid, at));
            }
        }
        // He was stopped by this prop, not by something on the way to it.
        EXPECT_LT(closestStop, kCowboyRadius + 0.1f) << "he never walked up to it";
    }
}

TEST_P(SolidProps, AFullStackWalkedAlongAPropNeverMeetsAnyPartOfIt) {
    game::PlayerStackController* stack = game::PlayerStackController::Instance;
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->maxItemsOnPlayer, 6);
    // Long, tall and wide kinds, caught the way the lasso ends a catch.
    std::vector<engine::SceneObject*> carried;
    for (const char* kind : {"cow", "moose", "bison", "antelope", "sheep", "turkey"}) {
        engine::TemplateRef ref{std::string("templates/animals/") + kind + ".json"};
        session->library().resolveTemplate(ref);
        engine::SceneObject* animal = scene().instantiate(ref, cowboy->transform().position() + glm::vec3(0, 0, 4));
        ASSERT_NE(animal, nullptr) << kind;
        animal->getComponent<game::AnimalController>()->catchTime = 0.0f;
        animal->getComponent<game::ICatchable>()->StartCatching(cowboy->transform());
        frames(40);
        carried.push_back(animal);
    }
    ASSERT_EQ(stack->itemsOnPlayer.size(), 6u) << "a full stack";
    float stackTop = 0.0f;
    for (const engine::SceneObject* a : carried) stackTop = std::max(stackTop, united(partBoxes(*a)).hi.y);
    std::printf("[ stack ] %s: six carried, the top at %.2f m\n", GetParam().scene.c_str(), stackTop);

    for (const Prop& p : props()) {
        SCOPED_TRACE(p.path);
        const std::vector<Box> parts = partBoxes(prop(p), &p);
        const Box all = united(parts);
        int framesBeside = 0, meetings = 0;
        std::string first;
        // Along each side, a hand's width off it and leaning in a little so he hugs it; then at its
        // middle from each side, as far as it lets him (through it, where it has a way through).
        for (int walk = 0; walk < 8; ++walk) {
            const glm::vec3 side = kSides[walk % 4];
            const bool through = walk >= 4;
            const glm::vec3 along = through ? -side : glm::vec3(-side.z, 0.0f, side.x);
            const float reach = std::abs(glm::dot((all.hi - all.lo) * 0.5f, along));
            const glm::vec3 mid = (all.lo + all.hi) * 0.5f;
            const float off =
                through ? 0.0f : std::abs(glm::dot((all.hi - all.lo) * 0.5f, side)) + kCowboyRadius + 0.1f;
            const glm::vec3 start = glm::vec3(mid.x, 0.0f, mid.z) + side * off - along * (reach + 3.0f);
            if (crowded(start, 0.6f)) continue;
            placeCowboy(start);
            for (double t = 0.0; t < (2.0 * reach + 6.0) / 6.5; t += kFrame) {
                push(through ? along : glm::normalize(along - side * 0.25f));
                scene().frame(kFrame);
                if (all.flatDistance(cowboy->transform().position()) < 1.0f) ++framesBeside;
                for (const engine::SceneObject* a : carried)
                    for (const Box& ab : partBoxes(*a))
                        for (const Box& pb : parts)
                            if (ab.overlaps(pb) && meetings++ == 0) {
                                std::ostringstream s;
                                s << a->name() << " " << ab << " met " << pb
                                  << (through ? " walking in from the " : " walking along the ") << side.x << ", "
                                  << side.z << " side";
                                first = s.str();
                            }
            }
        }
        EXPECT_GT(framesBeside, 0) << "he walked beside it";
        EXPECT_EQ(meetings, 0) << first;
    }
}

TEST_P(SolidProps, TheWalkableGroundJoinsUpAsItDoesWithoutThePropsVolumes) {
    // What customers, hands and animals walk to or from: the places the level marks out.
    std::vector<std::pair<std::string, glm::vec3>> points = {{"customers' start", kCustomersStart}, {"cave", kCave}};
    const auto addUnder = [&](const char* path) {
        engine::SceneObject* root = scene().find(path);
        ASSERT_NE(root, nullptr) << path;
        std::vector<engine::Transform*> open = {&root->transform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            if (t->childCount() == 0) points.emplace_back(t->object().name(), t->position());
            for (std::size_t i = 0; i < t->childCount(); ++i) open.push_back(&t->child(i));
        }
    };
    for (const char* path : {"Exit", "Yard/Door", "Yard/CashBox/Line", "CustomerPaths", "Zones", "HiredHand",
                             "SheriffPlace/SheriffPenHolder/SheriffPen/Spots", "Pens"})
        addUnder(path);
    for (const char* tag : {"spawnPos", "spawnPos2"})
        for (engine::SceneObject* s : scene().findAllWithTag(tag))
            points.emplace_back(s->name(), s->transform().position());
    ASSERT_GT(points.size(), 150u);

    engine::NavWorld& nav = scene().system<engine::NavWorld>();
    struct Seen {
        std::optional<glm::vec3> nearest;
        bool fromCustomers;
    };
    const auto look = [&] {
        nav.build();
        std::vector<Seen> seen;
        for (const auto& [name, p] : points)
            seen.push_back({nav.sampleNearest(p, 3.0f), nav.reachable(kCustomersStart, p)});
        return seen;
    };
    const std::vector<engine::BoxVolume*> volumes = propVolumes();
    ASSERT_FALSE(volumes.empty());
    const std::vector<Seen> with = look();
    for (engine::BoxVolume* v : volumes) v->setEnabled(false);
    const std::vector<Seen> without = look();
    for (engine::BoxVolume* v : volumes) v->setEnabled(true);

    int reachedWithout = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(points[i].first + " at (" + std::to_string(points[i].second.x) + ", " +
                     std::to_string(points[i].second.z) + ")");
        ASSERT_EQ(with[i].nearest.has_value(), without[i].nearest.has_value());
        if (with[i].nearest) {
            EXPECT_LT(glm::distance(*with[i].nearest, *without[i].nearest), 0.05f)
                << "it stands as far from the walkable ground as before";
        }
        EXPECT_EQ(with[i].fromCustomers, without[i].fromCustomers) << "customers reach it as before";
        reachedWithout += without[i].fromCustomers;
    }
    EXPECT_GT(reachedWithout, 100) << "most of the points lie on the ground customers walk";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SolidProps, testing::ValuesIn(leveltest::levels()), leveltest::levelName);

}  // namespace
