// Volumes follow their objects (parents included), report their world bounds, declare their fields,
// and answer the world's queries.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Compares axis by axis with an absolute tolerance. EXPECT rather than ASSERT lets a failure on x
// still report y and z, and the message carries the axis index (0 to 2).
void expectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what, float tolerance = 1e-4f) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", axis " << i;
}

TEST(Volumes, FollowTheirObjectThroughItsParents) {
    // Hay rides on a cart 2 m to the cart's right; the cart stands in a yard. Each case changes one
    // thing, after which (and only after which) the hay overlaps the post.
    struct Case {
        const char* name;
        // Also decides which cast is valid in change: a case that sets a box's size must have
        // false here, one that sets a sphere's radius must have true.
        bool hayIsSphere;
        glm::vec3 post;
        float postRadius;
        // Runs between two steps and gets the hay as a plain Volume. Lambdas take what they don't
        // touch as auto&.
        std::function<void(SceneObject& yard, SceneObject& cart, Volume& hay)> change;
    };
    // Before a change the two are clear of each other: in "cart moves" the hay ends at x = 2.5 and
    // the post begins at 4. Moving the cart by 2.5 puts the hay at 4 to 5. In "largest scale grows
    // the sphere" the post's underside is at 1.5, above the hay's 0.5 radius; a z scale of 3.5
    // gives 0.5 * 3.5 = 1.75, which reaches it, while x keeps scale 1 so the hay's centre stays at
    // x = 2.
    const Case cases[] = {
        {"cart moves", false, {5, 0, 0}, 1.0f,
         [](auto&, SceneObject& cart, auto&) { cart.transform().setPosition({2.5f, 0, 0}); }},
        {"yard moves", false, {5, 0, 0}, 1.0f,
         [](SceneObject& yard, auto&, auto&) { yard.transform().setPosition({2.5f, 0, 0}); }},
        {"cart turns", false, {0, 0, -2}, 0.5f,  // +x turns toward -z under a positive turn about y
         [](auto&, SceneObject& cart, auto&) { cart.transform().setEulerAngles({0, 90, 0}); }},
        {"cart stretches the box", false, {2, 3, 0}, 1.0f,
         [](auto&, SceneObject& cart, auto&) { cart.transform().setLocalScale({1, 5, 1}); }},
        {"largest scale grows the sphere", true, {2, 2, 0}, 0.5f,
         [](auto&, SceneObject& cart, auto&) { cart.transform().setLocalScale({1, 1, 3.5f}); }},
        {"box size set", false, {2, 3, 0}, 1.0f,
         [](auto&, auto&, Volume& hay) { static_cast<BoxVolume&>(hay).size = {1, 6, 1}; }},
        {"sphere radius set", true, {2, 2, 0}, 0.5f,
         [](auto&, auto&, Volume& hay) { static_cast<SphereVolume&>(hay).radius = 1.7f; }},
        {"centre set", false, {2, 3, 0}, 1.0f, [](auto&, auto&, Volume& hay) { hay.center = {0, 2.5f, 0}; }},
    };
    for (const Case& c : cases) {
        // A new scene for each case starts the enter count at zero and leaves no volumes from the
        // case before.
        Scene s;
        PhysicsWorld& world = s.system<PhysicsWorld>();
        SceneObject& yard = s.createObject("Yard");
        SceneObject& cart = s.createObject("Cart", &yard);
        SceneObject& hay = s.createObject("Hay", &cart);
        // Local, so the offset is carried along by the cart and the yard. The post has no parent
        // and stays put whatever the change does to them.
        hay.transform().setLocalPosition({2, 0, 0});
        Volume* volume = nullptr;
        if (c.hayIsSphere) {
            volume = &hay.addComponent<SphereVolume>();  // radius 0.5
        } else {
            volume = &hay.addComponent<BoxVolume>();  // 1 m cube
        }
        // The hay is the trigger while the post stays solid. The Recorder sits on the post, so the
        // enter has to reach the solid side of the pair as well.
        volume->isTrigger = true;
        SceneObject& post = s.createObject("Post");
        post.transform().setPosition(c.post);
        post.addComponent<SphereVolume>().radius = c.postRadius;
        Recorder& log = post.addComponent<Recorder>();

        // This step proves the pair starts apart; without it an enter counted later could not be
        // put down to the change.
        world.step();
        EXPECT_EQ(log.counts.enters, 0) << c.name << ", before";
        // Nothing tells the world about the change, so the next step has to notice moved parents
        // and edited fields by itself.
        c.change(yard, cart, *volume);
        world.step();
        EXPECT_EQ(log.counts.enters, 1) << c.name << ", after";
    }
}

// Returns the base type so that it fits Case::make in the bounds test.
Volume& addBox(SceneObject& o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    BoxVolume& b = o.addComponent<BoxVolume>();
    b.size = size;
    b.center = center;
    return b;
}

TEST(Volumes, WorldBounds) {
    struct Case {
        const char* name;
        // Called once the object's transform is set, so the volume is added to an object already
        // placed, turned and scaled.
        std::function<Volume&(SceneObject&)> make;
        glm::vec3 position, euler, scale;
        glm::vec3 min, max;
    };
    // Half the diagonal of a unit square, about 0.707: how far the corners of a 1 m cube reach
    // along x and z after a 45 degree turn.
    const float h = std::sqrt(2.0f) / 2.0f;
    auto box = [](glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
        // Captures by value because size and center are gone once the outer lambda returns.
        return [=](SceneObject& o) -> Volume& { return addBox(o, size, center); };
    };
    // The written return type matters: a deduced one would drop the reference and return a copy
    // instead of the component on the object.
    auto sphere = [](SceneObject& o) -> Volume& { return o.addComponent<SphereVolume>(); };  // radius 0.5
    auto mover = [](SceneObject& o) -> Volume& { return o.addComponent<CapsuleMover>(); };   // 0.5 by 2
    // Centre and size both scale: the off-centre box has its centre at 1 * 2 = 2 and a half width
    // of 0.5 * 2 = 1, so x runs from 1 to 3. The sphere takes its largest scale on every axis, 0.5
    // * 3 = 1.5, whatever its rotation. An unscaled mover spans y from 0 to 2, so its object's
    // position is at its feet.
    const Case cases[] = {
        {"box", box({2, 1, 1}), {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 1.5f, 2.5f}, {2, 2.5f, 3.5f}},
        {"box turned a quarter", box({2, 1, 1}), {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}},
        {"box turned an eighth", box({1, 1, 1}), {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {-h, -0.5f, -h}, {h, 0.5f, h}},
        {"box off centre, scaled", box({1, 1, 1}, {1, 0, 0}), {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, {1, -0.5f, -0.5f},
         {3, 0.5f, 0.5f}},
        {"sphere, largest scale", sphere, {0, 0, 0}, {30, 60, 0}, {1, 3, 1}, {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
        {"mover stays upright", mover, {0, 0, 0}, {0, 70, 0}, {1, 1, 1}, {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},
        // Radius 1 from the wider scale outgrows the squashed height: a ball.
        {"mover scaled", mover, {0, 0, 0}, {0, 0, 0}, {2, 0.5f, 1}, {-1, -0.5f, -1}, {1, 1.5f, 1}},
    };
    for (const Case& c : cases) {
        Scene s;
        SceneObject& o = s.createObject(c.name);
        o.transform().setPosition(c.position);
        o.transform().setEulerAngles(c.euler);
        o.transform().setLocalScale(c.scale);
        // No step has run, so the bounds must come from the object's present transform and the
        // volume's fields.
        const Bounds b = c.make(o).worldBounds();
        expectNear(b.min, c.min, std::string(c.name) + " min");
        expectNear(b.max, c.max, std::string(c.name) + " max");
    }
}

TEST(Volumes, SolidMeansRunningAndNotATrigger) {
    Scene s;
    SceneObject& o = s.createObject("Fence");
    BoxVolume& v = o.addComponent<BoxVolume>();
    EXPECT_TRUE(v.isSolid());
    v.isTrigger = true;
    EXPECT_FALSE(v.isSolid());
    // Each condition is undone before the next is tried, so that just one thing at a time can make
    // the volume not solid.
    v.isTrigger = false;
    v.setEnabled(false);
    EXPECT_FALSE(v.isSolid());
    v.setEnabled(true);
    o.setActive(false);
    EXPECT_FALSE(v.isSolid());
}

// Sets fields by name the way a scene file does, and lists the names it was offered.
class FieldSetter : public FieldVisitor {
public:
    // Values to write, keyed by field name. A field with no entry keeps the value it had.
    std::map<std::string, float> floats;
    std::map<std::string, bool> bools;
    std::map<std::string, glm::vec3> vectors;
    // In the order offered, which the tests compare too. Only bool, float and vec3 fields are
    // listed; the other overrides drop the name.
    std::vector<std::string> names;

    void field(std::string_view name, bool& value) override { set(name, bools, value); }
    void field(std::string_view, int&) override {}
    void field(std::string_view name, float& value) override { set(name, floats, value); }
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, glm::vec2&) override {}
    void field(std::string_view name, glm::vec3& value) override { set(name, vectors, value); }
    void field(std::string_view, glm::vec4&) override {}
    void field(std::string_view, ObjectRef&) override {}
    void field(std::string_view, TemplateRef&) override {}
    void componentRef(std::string_view, ComponentRefBase&, std::string_view, Component* (*)(SceneObject&)) override {}
    void enumeration(std::string_view, int&, std::span<const std::string_view>) override {}
    void list(std::string_view, ListAccess&) override {}
    void record(std::string_view, RecordAccess&) override {}

private:
    template <class T>
    void set(std::string_view name, const std::map<std::string, T>& from, T& value) {
        // Recorded before the lookup, so a field without a prepared value is listed as well.
        names.emplace_back(name);
        // The map's default ordering can't search by string_view, hence the temporary string.
        if (auto it = from.find(std::string(name)); it != from.end()) value = it->second;
    }
};

TEST(Volumes, DeclareTheirFieldsForSceneFiles) {
    // One setter serves all three volumes. It holds values for fields some of them lack, such as
    // "radius" for the box, and these are simply not asked for.
    FieldSetter setter;
    setter.bools = {{"isTrigger", true}, {"navObstacle", true}};
    setter.vectors = {{"center", {1, 2, 3}}, {"size", {4, 5, 6}}};
    setter.floats = {{"radius", 0.75f}, {"height", 3.0f}};
    const std::vector<std::string> common{"center", "isTrigger", "navObstacle"};

    Scene s;
    SceneObject& o = s.createObject("Props");
    BoxVolume& box = o.addComponent<BoxVolume>();
    box.describe(setter);
    // Order counts: the shared fields come first, then the volume's own.
    EXPECT_EQ(setter.names, (std::vector<std::string>{"center", "isTrigger", "navObstacle", "size"}));
    EXPECT_TRUE(box.isTrigger && box.navObstacle);
    EXPECT_EQ(box.center, glm::vec3(1, 2, 3));
    EXPECT_EQ(box.size, glm::vec3(4, 5, 6));

    // Clears only the list of names; the prepared values stay for the next volume.
    setter.names.clear();
    SphereVolume& ball = o.addComponent<SphereVolume>();
    ball.describe(setter);
    EXPECT_EQ(setter.names, (std::vector<std::string>{"center", "isTrigger", "navObstacle", "radius"}));
    EXPECT_EQ(ball.radius, 0.75f);

    setter.names.clear();
    CapsuleMover& mover = o.addComponent<CapsuleMover>();
    mover.describe(setter);
    EXPECT_EQ(setter.names, (std::vector<std::string>{"center", "isTrigger", "navObstacle", "radius", "height"}));
    EXPECT_EQ(mover.radius, 0.75f);
    EXPECT_EQ(mover.height, 3.0f);
}

class Queries : public ::testing::Test {
protected:
    Scene scene;
    // Must stay declared after scene: members are initialised in that order, and this one is
    // fetched from the scene.
    PhysicsWorld& physics = scene.system<PhysicsWorld>();

    // Returns the component itself so a test can go on to set its radius, size or enabled state in
    // the same statement.
    template <class V>
    V& add(const std::string& name, glm::vec3 position, bool trigger = false) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(position);
        V& v = o.addComponent<V>();
        v.isTrigger = trigger;
        return v;
    }
    // Keeps the order of the results, so the comparisons below check the order of a query's answer
    // as well as its contents.
    static std::vector<std::string> names(const std::vector<Volume*>& volumes) {
        std::vector<std::string> out;
        for (Volume* v : volumes) out.push_back(v->object().name());
        return out;
    }
};

TEST_F(Queries, OverlapSphere) {
    add<BoxVolume>("Crate", {0, 0, 0});                       // x up to 0.5
    add<SphereVolume>("Zone", {3, 0, 0}, true).radius = 1.0f;  // x from 2
    add<BoxVolume>("Off", {0, 0, 0}).setEnabled(false);
    // Starts at x = 9.5, well outside the query, and is kept by reference to be moved into it
    // later.
    BoxVolume& far = add<BoxVolume>("Far", {10, 0, 0});
    // Its underside is at 2 - 1.6 / 2 = 1.2, level with the top of the query sphere. It is absent
    // from the results below, so mere contact is no overlap.
    add<BoxVolume>("Touching", {1.5f, 2.0f, 0}).size = {1, 1.6f, 1};  // bottom at 1.2: exactly touching

    // The sphere covers x from 0.3 to 2.7, reaching both the crate and the zone. Triggers are
    // included unless the third argument is false, as in the next query.
    EXPECT_EQ(names(physics.overlapSphere({1.5f, 0, 0}, 1.2f)), (std::vector<std::string>{"Crate", "Zone"}));
    EXPECT_EQ(names(physics.overlapSphere({1.5f, 0, 0}, 1.2f, false)), (std::vector<std::string>{"Crate"}));
    EXPECT_TRUE(physics.overlapSphere({1.5f, 0, 0}, 0.0f).empty());
    // Moved since the last step: the query sees it where it is now.
    far.transform().setPosition({1.5f, 0, 0});
    EXPECT_EQ(names(physics.overlapSphere({1.5f, 0, 0}, 1.2f)), (std::vector<std::string>{"Crate", "Zone", "Far"}));
}

TEST_F(Queries, Raycast) {
    add<BoxVolume>("Crate", {0, 0, 0});
    add<SphereVolume>("Mist", {-3, 0, 0}, true);  // a trigger in the way
    add<SphereVolume>("Ball", {0, 0, 10}).radius = 1.0f;
    add<BoxVolume>("Hidden", {0, 0, 5}).setEnabled(false);
    add<BoxVolume>("Diamond", {0, 0, -10}).transform().setEulerAngles({0, 45, 0});
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float maxDistance;
        const char* hit;  // or null
        // In metres from the origin, not in multiples of direction: the first case passes a
        // direction of length 2 and still expects 4.5.
        float distance;
        // Left at zero where it isn't to be checked, as on the turned box's edge, where two faces
        // meet.
        glm::vec3 normal;
        float tolerance = 2e-3f;
    };
    const float r2 = std::sqrt(2.0f);
    // The crate's face is 5 - 0.5 = 4.5 away, so a reach of 4.4 misses it. Off centre by 0.6, the
    // ray meets the unit ball sqrt(1 - 0.36) = 0.8 before its middle, at 7 - 0.8 = 6.2. A ray
    // starting inside the crate doesn't report it, and a zero direction counts as a miss.
    const Case cases[] = {
        {"box face through a trigger", {-5, 0, 0}, {2, 0, 0}, 20, "Crate", 4.5f, {-1, 0, 0}},
        {"too short", {-5, 0, 0}, {1, 0, 0}, 4.4f, nullptr, 0, {}},
        {"sphere past a switched-off box", {0, 0, 3}, {0, 0, 1}, 20, "Ball", 6.0f, {0, 0, -1}},
        {"sphere off centre", {0.6f, 0, 3}, {0, 0, 1}, 20, "Ball", 7.0f - 0.8f, {0.6f, 0, -0.8f}},
        // Bullet rounds a box's edges by its 1 cm margin: an edge met head-on is 4 mm short.
        {"turned box's edge", {0, 0, -5}, {0, 0, -1}, 20, "Diamond", 5.0f - r2 / 2, {}, 5e-3f},
        {"starting inside", {0, 0, 0}, {1, 0, 0}, 3, nullptr, 0, {}},
        {"no direction", {-5, 0, 0}, {0, 0, 0}, 20, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        const auto hit = physics.raycast(c.origin, c.direction, c.maxDistance);
        if (!c.hit) {
            EXPECT_FALSE(hit) << c.name;
            // Also keeps the zero direction away from the normalize below, which would divide by
            // zero.
            continue;
        }
        // ASSERT because the lines below dereference the hit; a miss here ends the test along with
        // its remaining cases.
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->volume->object().name(), c.hit) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, c.tolerance) << c.name;
        expectNear(hit->point, c.origin + glm::normalize(c.direction) * c.distance, c.name, c.tolerance);
        if (c.normal != glm::vec3(0.0f)) expectNear(hit->normal, c.normal, c.name, 2e-3f);
    }
}

// Rays meet solids only and bring only those up to date; what they leave for the step must come out the
// same there, and a volume that turns from trigger to solid is met where it is at once.
TEST_F(Queries, RaysSeeSolidsWhereTheyAreAndLeaveTriggersToTheStep) {
    SphereVolume& mist = add<SphereVolume>("Mist", {0, 0, 20}, true);
    BoxVolume& crate = add<BoxVolume>("Crate", {0, 0, 30});
    SceneObject& probeObject = scene.createObject("Probe");
    probeObject.transform().setPosition({0, 0, 5});
    SphereVolume& probe = probeObject.addComponent<SphereVolume>();
    probe.radius = 0.5f;
    probe.isTrigger = true;
    // Settles everything at its first position, so the moves that follow are changes the world has
    // yet to pick up.
    physics.step();

    mist.transform().setPosition({0, 0, 5});  // over the probe now, but a trigger: no ray meets it
    crate.transform().setPosition({0, 0, 8});
    // Cast before the step on purpose: it must find the crate at its new place without using up
    // the trigger's pending move.
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->volume, &crate);
    EXPECT_NEAR(hit->distance, 7.5f, 2e-3f);
    physics.step();
    // The probe and the mist are both triggers and still count as a pair. The crate begins at z =
    // 7.5, beyond their far side at 5.5, so it adds none.
    EXPECT_EQ(physics.overlapCount(), 1u) << "the moved trigger overlaps the probe at the step";

    mist.isTrigger = false;  // solid now, without a step between
    hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->volume, &mist);
    EXPECT_NEAR(hit->distance, 4.5f, 2e-3f);  // its default radius of 0.5
    mist.isTrigger = true;  // and back: the ray goes through it again
    hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_TRUE(hit);
    // The probe sits at the same spot but has been a trigger throughout, so nothing solid is left
    // in front of the crate.
    EXPECT_EQ(hit->volume, &crate);
}

}  // namespace
