// What each upgrade column says about its level, for saved progress a player can have: the label
// ("Level " and the level) and the row of marks under the picture, lit up to that same level.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "UpgradeWorld.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/shop/UpgradeLevelPips.h"

using namespace upgradetest;
using game::SaveKeys;
using game::SavedProgress;

namespace {

class UpgradeLevelSignsTest : public UpgradeWorld {
protected:
    // The marks under a column's picture, as the template lays them out.
    game::UpgradeLevelPips* pips(const std::string& column) {
        SceneObject* row = scene.find("UpgradePanel/Panel/" + column + "/Pips");
        EXPECT_NE(row, nullptr) << column;
        return row ? row->getComponent<game::UpgradeLevelPips>() : nullptr;
    }
    // How many of a row's marks show the lit colour, and that every one is lit or unlit.
    static int lit(const game::UpgradeLevelPips& row) {
        int count = 0;
        const Transform& t = row.transform();
        EXPECT_EQ(t.childCount(), 3u) << "one mark per level sold";
        for (std::size_t i = 0; i < t.childCount(); ++i) {
            const glm::vec4 colour = t.child(i).object().getComponent<Image>()->color;
            EXPECT_TRUE(colour == row.litColor || colour == row.unlitColor) << "mark " << i;
            count += colour == row.litColor;
        }
        return count;
    }
};

TEST_F(UpgradeLevelSignsTest, LabelsAndMarksNameTheSameLevelForEverySavedState) {
    struct Case {
        const char* name;
        float upgrade;
        int capacity;
        const char* jump;
        int speedLevel, capacityLevel, jumpLevel;
    };
    const Case cases[] = {{"first run", 1.0f, 3, "1", 0, 0, 1},
                          {"one of each bought", 1.1f, 4, "2", 1, 1, 2},
                          {"two speed and capacity levels", 1.1f + 0.1f, 5, "2", 2, 2, 2},
                          {"everything at the top", 1.1f + 0.1f + 0.1f, 6, "3", 3, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        SavedProgress::set(SaveKeys::upgrade, c.upgrade);
        SavedProgress::set(SaveKeys::capacity, c.capacity);
        SavedProgress::set(SaveKeys::jump, c.jump);
        if (panelRoot) {
            restartPanel();
        } else {
            build(3);
        }
        visit(0.0f);
        ASSERT_TRUE(panelShown());
        frames(1);  // the marks follow the store while the panel shows
        const struct {
            const Column& column;
            const char* name;
            int level;
        } columns[] = {{speed, "Speed", c.speedLevel}, {capacity, "Capacity", c.capacityLevel}, {jump, "Jump", c.jumpLevel}};
        for (const auto& col : columns) {
            EXPECT_EQ(col.column.level->text, "Level " + std::to_string(col.level)) << col.name;
            game::UpgradeLevelPips* row = pips(col.name);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(lit(*row), col.level) << col.name;
        }
    }
}

TEST_F(UpgradeLevelSignsTest, AMarkLightsUpWithThePurchaseSeenOnTheNextVisit) {
    build(3);
    visit(40.0f);
    frames(1);
    game::UpgradeLevelPips* row = pips("Speed");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(lit(*row), 0);
    tap(speed);
    ASSERT_FLOAT_EQ(SavedProgress::get(SaveKeys::upgrade), 1.1f) << "the level was bought";
    visit(0.0f);
    frames(1);
    EXPECT_EQ(speed.level->text, "Level 1");
    EXPECT_EQ(lit(*row), 1);
}

}  // namespace
