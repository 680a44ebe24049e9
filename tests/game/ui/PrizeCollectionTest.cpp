// The prize picture on the completed panel: a quarter per completed level, the claim on the fourth,
// the next picture after it, halves rounded to even in the text, and the series running out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InterfaceWorld.h"
#include "engine/ui/Slider.h"
#include "game/ui/PrizeSpritesManager.h"

namespace {

using uimanager_test::InterfaceWorld;

// A run of the game with the prize panel built as the launch scene has it, in code.
struct PrizeWorld {
    // A negative argument leaves its key unwritten, which is how a test gets a first run. Saved
    // values go into the store before the interface and the prize panel exist, so both start from
    // them.
    explicit PrizeWorld(int pictures, float savedPercent = -1.0f, int savedOrder = -1) : w(2) {
        if (savedPercent >= 0.0f) w.store->setFloat("PrizeSpritePercentage", savedPercent);
        if (savedOrder >= 0) w.store->setInt("PrizeSpriteOrder", savedOrder);
        ui = &w.makeInterface();
        w.scene.beginBatch();
        engine::SceneObject& canvas = w.scene.createObject("Panel");
        canvas.addComponent<engine::Canvas>();
        w.scene.keepAcrossLoads(canvas);
        engine::SceneObject& panel = element("Collection", canvas);
        prizes = &panel.addComponent<game::PrizeSpritesManager>();
        engine::SceneObject& area = element("Picture", panel);
        // The slider's range matches the saved progress, which runs from 0 to 100, while the
        // image's fillAmount runs from 0 to 1.
        area.addComponent<engine::Slider>().maxValue = 100.0f;
        prizes->prizeSpriteArea = &area;
        prizes->sliderBackground = &element("Silhouette", area).addComponent<engine::Image>();
        engine::SceneObject& fillArea = element("FillArea", area);
        prizes->fillArea = fillArea.getComponent<engine::RectLayout>();
        prizes->fillImage = &element("Full", fillArea).addComponent<engine::Image>();
        prizes->percentageText = &element("Percent", panel).addComponent<engine::Label>();
        prizes->light = &element("Glow", panel).addComponent<engine::Image>();
        engine::SceneObject& next = element("Next", canvas);
        next.addComponent<engine::Image>();
        button = &next.addComponent<engine::Button>();
        prizes->nextButton = &next;
        prizes->getImage = "claim";
        prizes->nextImage = "next";
        // Listed out of order: the series is sorted by its order numbers.
        for (int i = pictures - 1; i >= 0; --i) {
            game::PrizeSprites p;
            p.order = i;
            p.maskedVersion = "shadow-" + std::to_string(i);
            p.original = "picture-" + std::to_string(i);
            // The claim's effect can be seen in the store: it lowers currentLevelRank, which the
            // tests read through rank().
            p.claimEvent = {game::UIManagerAction::LeaderBoardCount};
            prizes->prizeSprites.push_back(p);
        }
        w.scene.endBatch();
        w.seconds(1.0f);
    }
    // Gives the new object a RectLayout at once, so callers fetch that one, as fillArea does, and
    // don't add another.
    engine::SceneObject& element(const std::string& name, engine::SceneObject& parent) {
        engine::SceneObject& o = w.scene.createObject(name, &parent);
        o.addComponent<engine::RectLayout>();
        return o;
    }
    // A level completed and its panel's fill played out.
    void complete() {
        ui->LevelCompleted();
        // Long enough for the fill and for the button's pop-up after it. Tests that look at the
        // state before the fill call LevelCompleted themselves and run a few frames.
        w.seconds(3.2f);
    }
    std::string percentText() const { return prizes->percentageText->text; }
    // Reads the store and not the component, so the tests check what a later start would find. The
    // two can differ: after a picture is completed the store is already at the next one while the
    // panel still shows the old.
    float savedPercent() const { return w.store->getFloat("PrizeSpritePercentage"); }
    int savedOrder() const { return w.store->getInt("PrizeSpriteOrder"); }
    int rank() const { return w.store->getInt("currentLevelRank"); }
    // Looks at the panel's own switch, so a hidden parent would not make this false.
    bool panelOn() const { return prizes->object().activeSelf(); }

    InterfaceWorld w;
    game::UIManager* ui = nullptr;
    game::PrizeSpritesManager* prizes = nullptr;
    engine::Button* button = nullptr;
};

TEST(PrizeCollection, AFirstRunWritesBothKeysAndShowsTheFirstPictureEmpty) {
    PrizeWorld p(4);
    // Presence is checked apart from the value, because a zero read back would not by itself prove
    // that the key was written.
    EXPECT_TRUE(p.w.store->has("PrizeSpriteOrder"));
    EXPECT_TRUE(p.w.store->has("PrizeSpritePercentage"));
    EXPECT_EQ(p.savedOrder(), 0);
    EXPECT_FLOAT_EQ(p.savedPercent(), 0.0f);
    EXPECT_EQ(p.percentText(), "0%");
    EXPECT_EQ(p.prizes->sliderBackground->sprite, "shadow-0");
    EXPECT_EQ(p.prizes->fillImage->sprite, "picture-0");
    EXPECT_EQ(p.prizes->fillImage->fillMethod, engine::FillMethod::Vertical);
    EXPECT_FLOAT_EQ(p.prizes->fillImage->fillAmount, 0.0f);
}

TEST(PrizeCollection, TheButtonOffersTheClaimOnlyWhenThisFillCompletesThePicture) {
    struct Case {
        float saved;
        const char* picture;
    };
    // A level adds 25, so the claim needs at least 75 saved. From 74.8 the sum is 99.8, which the
    // text would round to 100%, yet the button stays "next": the choice rests on the value, not on
    // the text. From 75.05 the sum passes 100 and still counts as complete.
    for (const Case c : {Case{0.0f, "next"}, Case{25.0f, "next"}, Case{50.0f, "next"}, Case{74.8f, "next"},
                         Case{75.0f, "claim"}, Case{75.05f, "claim"}}) {
        SCOPED_TRACE(std::to_string(c.saved));
        PrizeWorld p(4, c.saved);
        p.ui->LevelCompleted();
        // Two frames are far too few for the fill to end, so the button's picture is shown to be
        // chosen while it still has zero scale.
        p.w.frames(2);
        EXPECT_EQ(p.prizes->nextButton->getComponent<engine::Image>()->sprite, c.picture);
        EXPECT_EQ(p.prizes->nextButton->transform().localScale(), glm::vec3(0.0f)) << "it pops up after the fill";
    }
}

TEST(PrizeCollection, TheProgressTextRoundsHalvesToTheEvenNeighbour) {
    // The values ending in .5 are exact in binary, so they are true ties: 12.5 goes down to 12 and
    // 37.5 up to 38. The others go to the nearest whole number.
    const std::pair<float, const char*> cases[] = {{12.5f, "12%"}, {37.5f, "38%"}, {0.5f, "0%"},  {1.5f, "2%"},
                                                   {62.5f, "62%"}, {99.6f, "100%"}, {25.0f, "25%"}, {33.4f, "33%"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(game::PrizeSpritesManager::PercentText(value), text) << value;
}

TEST(PrizeCollection, FourLevelsFillAPictureTheFourthOffersItsClaimOnceAndTheNextLevelStartsTheNextPicture) {
    PrizeWorld p(4);
    for (int level = 1; level <= 3; ++level) {
        p.complete();
        EXPECT_EQ(p.percentText(), std::to_string(25 * level) + "%");
        EXPECT_FLOAT_EQ(p.savedPercent(), 25.0f * static_cast<float>(level));
        EXPECT_FLOAT_EQ(p.prizes->fillImage->fillAmount, 0.25f * static_cast<float>(level));
        EXPECT_GT(p.prizes->nextButton->transform().localScale().x, 1.69f) << "the button has popped up";
        EXPECT_TRUE(p.prizes->light->object().activeSelf()) << "and the glow behind it";
    }
    const int rankBefore = p.rank();
    p.complete();
    EXPECT_EQ(p.percentText(), "100%");
    // The save moves on as soon as the picture is full, before the claim is clicked, while the
    // panel keeps showing the won picture at 100%.
    EXPECT_EQ(p.savedOrder(), 1);
    EXPECT_FLOAT_EQ(p.savedPercent(), 0.0f);
    EXPECT_EQ(p.prizes->fillImage->sprite, "picture-0") << "the won picture stays on show";
    ASSERT_TRUE(p.button->click());
    EXPECT_LT(p.rank(), rankBefore) << "the claim ran";
    const int rankAfterClaim = p.rank();
    p.w.seconds(4.0f);  // the next level stands
    // The click must be accepted here too. Otherwise an unchanged rank could just mean that the
    // button ignored it.
    ASSERT_TRUE(p.button->click());
    EXPECT_EQ(p.rank(), rankAfterClaim) << "a picture is claimed once";

    p.complete();
    EXPECT_EQ(p.prizes->sliderBackground->sprite, "shadow-1");
    EXPECT_EQ(p.percentText(), "25%");
}

TEST(PrizeCollection, WhenTheSeriesReachesItsLastPictureThePanelGoesOffASecondAfterTheNextLoad) {
    {
        // With three pictures the orders are 0 to 2. Order 1 at 75% needs one more level, which
        // moves the save to 2, the last picture, and marks the panel to go off after the next
        // load.
        PrizeWorld p(3, 75.0f, 1);
        EXPECT_EQ(p.prizes->sliderBackground->sprite, "shadow-1");
        p.complete();
        EXPECT_EQ(p.savedOrder(), 2);
        EXPECT_TRUE(p.prizes->destroyAfterLoad);
        EXPECT_TRUE(p.panelOn());
        p.ui->NextLevel();
        p.w.frames(2);  // loaded
        // The two waits bracket the delay: the panel is still on at about 0.9 s after the load and
        // off at about 1.1 s.
        p.w.seconds(0.9f);
        EXPECT_TRUE(p.panelOn());
        p.w.seconds(0.2f);
        EXPECT_FALSE(p.panelOn()) << "off 1 s after the load";
    }
    {
        PrizeWorld p(3, 0.0f, 2);  // a later start: the last picture still shows
        EXPECT_TRUE(p.panelOn());
        EXPECT_EQ(p.prizes->sliderBackground->sprite, "shadow-2");
    }
    {
        // Order 3 equals the number of pictures, so there is none to show and the panel is off
        // from the start. Order 2 above is the last valid one.
        PrizeWorld p(3, 0.0f, 3);  // run past the end
        EXPECT_FALSE(p.panelOn());
    }
}

}  // namespace
