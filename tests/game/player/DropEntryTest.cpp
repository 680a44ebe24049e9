// Walking into a place that takes animals off the stack: the parts it may drop are the ones below the
// player, wherever they hang, and the stack-full signs go.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/core/IDropable.h"
#include "game/player/AnimalCatcher.h"
#include "game/player/DropEntry.h"

using namespace engine;

namespace {

// The least a droppable part needs. Its answers are fixed, because the tests only ask whether the
// part is found.
class Carried : public Component, public game::IDropable {
public:
    game::Enums MyType() override { return game::Enums::Sheep; }
    bool Dropped(const std::vector<ObjectRef>&, game::Enums) override { return true; }
};

TEST(DropEntry, GathersTheDroppablePartsBelowThePlayerAndHidesTheStackFullSigns) {
    Scene scene;
    scene.beginBatch();
    SceneObject& player = scene.createObject("Cowboy");
    SceneObject& label = scene.createObject("Max", &player);
    SceneObject& lasso = scene.createObject("Lasso", &player);
    // The stack-full label is reached through the lasso's reference, so the lasso has to be below
    // the player for the label to be hidden.
    lasso.addComponent<game::AnimalCatcher>().maxWriting = &label;
    SceneObject& first = scene.createObject("First", &player);
    Carried& a = first.addComponent<Carried>();
    SceneObject& nested = scene.createObject("Nested", &first);  // stacked on the first one
    Carried& b = nested.addComponent<Carried>();
    scene.createObject("Plain", &player);
    // Carries a droppable part outside the player, so a search of the whole scene would return
    // three parts and not two.
    SceneObject& elsewhere = scene.createObject("Elsewhere");
    elsewhere.addComponent<Carried>();
    SceneObject& sign = scene.createObject("MaxForHorse");
    scene.endBatch();

    const std::vector<ComponentRefBase> parts = game::DropEntry::Begin(player, &sign);
    // An assertion, because the next lines index both entries. They also fix the order: a part
    // comes before the one stacked on it.
    ASSERT_EQ(parts.size(), 2u) << "the two carried parts, not the one outside the player";
    EXPECT_EQ(parts[0].getBase(), &a);
    EXPECT_EQ(parts[1].getBase(), &b);
    EXPECT_FALSE(label.activeSelf());
    EXPECT_FALSE(sign.activeSelf());
}

TEST(DropEntry, APlayerWithNoLassoNorSignAndNothingCarriedGivesNothing) {
    Scene scene;
    SceneObject& player = scene.createObject("Cowboy");
    // Both signs are optional: a null sign and a player without a lasso are accepted, and the
    // result is an empty list.
    EXPECT_TRUE(game::DropEntry::Begin(player, nullptr).empty());
}

}  // namespace
