// Component lookups by type remember the answer per class: whatever was asked before, they must give
// exactly what dynamic_cast gives, for classes, subclasses, siblings and interfaces alike.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/CastMemo.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class Shape : public Component {};
class Box : public Shape {};
class Crate : public Box {};
class Ball : public Shape {};
class Catchable {
public:
    virtual ~Catchable() = default;
};
class Sheep : public Component, public Catchable {};
class GoldenSheep : public Sheep {};
class Plain : public Component {};

// Many classes, so the table has to grow past its first size.
template <int N>
class Numbered : public Shape {};

template <class T>
void expectSameAsDynamicCast(const std::vector<Component*>& all) {
    for (int pass = 0; pass < 2; ++pass) {  // cold, then from the table
        for (Component* c : all) {
            EXPECT_EQ(componentCast<T>(c), dynamic_cast<T*>(c)) << typeid(*c).name() << " as " << typeid(T).name();
        }
    }
}

template <int... N>
void addNumbered(SceneObject& o, std::integer_sequence<int, N...>) {
    (o.addComponent<Numbered<N>>(), ...);
}

TEST(ComponentCast, GivesWhatDynamicCastGivesWhateverWasAskedBefore) {
    Scene scene;
    SceneObject& o = scene.createObject("O");
    o.addComponent<Box>();
    o.addComponent<Crate>();
    o.addComponent<Ball>();
    o.addComponent<Sheep>();
    o.addComponent<GoldenSheep>();
    o.addComponent<Plain>();
    addNumbered(o, std::make_integer_sequence<int, 40>{});
    std::vector<Component*> all;
    for (const auto& c : o.components()) all.push_back(c.get());
    all.push_back(nullptr);

    expectSameAsDynamicCast<Shape>(all);
    expectSameAsDynamicCast<Box>(all);
    expectSameAsDynamicCast<Crate>(all);
    expectSameAsDynamicCast<Ball>(all);
    expectSameAsDynamicCast<Sheep>(all);
    expectSameAsDynamicCast<GoldenSheep>(all);
    expectSameAsDynamicCast<Catchable>(all);  // an interface: a cross cast, with its own pointer
    expectSameAsDynamicCast<Numbered<7>>(all);
    expectSameAsDynamicCast<Component>(all);

    // The lookups built on it agree too.
    EXPECT_EQ(o.getComponent<Box>(), all[0]);
    EXPECT_EQ(o.getComponents<Box>().size(), 2u);
    EXPECT_EQ(o.getComponents<Shape>().size(), 43u);
    EXPECT_EQ(o.getComponent<Catchable>(), dynamic_cast<Catchable*>(all[3]));
    EXPECT_EQ(o.getComponents<Catchable>().size(), 2u);
}

TEST(CastMemo, KeepsEveryAnswerAsTheTableGrows) {
    CastMemo memo;
    const std::type_info* types[] = {&typeid(int), &typeid(float), &typeid(Box), &typeid(Crate), &typeid(Ball),
                                     &typeid(Sheep), &typeid(Plain), &typeid(double), &typeid(char), &typeid(long),
                                     &typeid(Numbered<1>), &typeid(Numbered<2>), &typeid(Numbered<3>),
                                     &typeid(Numbered<4>), &typeid(Numbered<5>), &typeid(Numbered<6>),
                                     &typeid(Numbered<8>), &typeid(Numbered<9>), &typeid(Numbered<10>)};
    unsigned answer = 0;
    for (const std::type_info* t : types) {
        EXPECT_EQ(memo.find(*t), CastMemo::kUnknown);
        memo.note(*t, answer++);
    }
    answer = 0;
    for (const std::type_info* t : types) EXPECT_EQ(memo.find(*t), answer++);
}

}  // namespace
