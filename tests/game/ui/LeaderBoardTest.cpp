// The leaderboard: the rows around the player's new place, his own row counting to it over 2 s, the
// rank offsets, the rivals' names and the rows staying with the interface layer across level loads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InterfaceWorld.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/ScrollView.h"
#include "game/core/PoolSystem.h"
#include "game/ui/LeaderBoardManager.h"
#include "game/ui/NamesAndScores.h"

namespace {

using uimanager_test::InterfaceWorld;

// Holds the label texts as they stand, so a rank keeps its "#" and an empty placeholder can be
// told from a zero. Use number() where a test needs arithmetic.
struct Row {
    std::string rank, name, score;
};

// The interface layer with a leaderboard built in code as the launch scene has it: `total` places and
// a pool of `poolSize` rows.
struct BoardWorld {
    BoardWorld(int total, int poolSize) {
        // The registered names are the "type" strings the row template below uses, so the two must
        // change together.
        w.registry.add<engine::RectLayout>("RectLayout");
        w.registry.add<engine::Label>("Label");
        w.registry.add<game::NamesAndScores>("NamesAndScores");
        w.write("templates/row.json", R"({ "root": { "name": "Row", "components": [
            { "type": "RectLayout", "sizeDelta": [0, 50] },
            { "type": "NamesAndScores", "rank": "Rank", "name": "Name", "score": "Score" } ], "children": [
            { "name": "Rank", "components": [ { "type": "Label" } ] },
            { "name": "Name", "components": [ { "type": "Label" } ] },
            { "name": "Score", "components": [ { "type": "Label" } ] } ] } })");
        ui = &w.makeInterface();
        w.scene.beginBatch();
        engine::SceneObject& top = w.scene.createObject("Board");
        top.addComponent<engine::Canvas>();
        w.scene.keepAcrossLoads(top);
        board = &top.addComponent<game::LeaderBoardManager>();
        engine::SceneObject& rows = w.scene.createObject("Rows", &top);
        pool = &rows.addComponent<game::PoolSystem>();
        pool->claimInstance = false;
        // The tag is the board's own constant, which ties this pool to the rows it asks for. The
        // tests that fill the list pass a pool larger than the longest fill: 80 for 59 rows, 720
        // for 699.
        pool->pools.push_back({game::LeaderBoardManager::kPoolTag, engine::TemplateRef{"templates/row.json"}, poolSize});
        engine::SceneObject& list = w.scene.createObject("List", &top);
        list.addComponent<engine::RectLayout>().sizeDelta = {600.0f, 400.0f};
        engine::ScrollView& view = list.addComponent<engine::ScrollView>();
        engine::SceneObject& content = w.scene.createObject("Content", &list);
        auto& contentRect = content.addComponent<engine::RectLayout>();
        // Both anchors and the pivot have y 1, so the content keeps that edge on the list's edge
        // and grows away from it as rows are added.
        contentRect.anchorMin = {0.0f, 1.0f};
        contentRect.anchorMax = {1.0f, 1.0f};
        contentRect.pivot = {0.5f, 1.0f};
        content.addComponent<engine::ListLayout>();
        view.content = &contentRect;
        // The player's moving row is a child of the board and not of the content, so shown() never
        // counts it. Its labels are linked by hand here, while the template links them by child
        // name.
        engine::SceneObject& you = w.scene.createObject("You", &top);
        you.addComponent<engine::RectLayout>();
        auto& youTexts = you.addComponent<game::NamesAndScores>();
        youTexts.rank = &w.scene.createObject("Rank", &you).addComponent<engine::Label>();
        youTexts.name = &w.scene.createObject("Name", &you).addComponent<engine::Label>();
        youTexts.score = &w.scene.createObject("Score", &you).addComponent<engine::Label>();
        board->pool = pool;
        board->myScrollRect = &view;
        board->onePersonScorePrefYou = engine::TemplateRef{"templates/row.json"};
        board->parent = &content;
        // Rows in use and queued rows share one parent, so the content's child count is not the
        // number of visible rows.
        board->queueContents = &content;
        board->youButSliding = &you;
        board->totalListCount = total;
        w.scene.endBatch();
        w.seconds(1.0f);
    }

    // The rows the list shows, top to bottom.
    std::vector<Row> shown() {
        // Takes the rows in child order and skips hidden or destroyed ones, which a rebuild can
        // leave under the content. A visible child must carry NamesAndScores with its three labels
        // linked, as the pointers are not checked.
        std::vector<Row> out;
        engine::Transform& content = board->parent->transform();
        for (std::size_t i = 0; i < content.childCount(); ++i) {
            const engine::SceneObject& o = content.child(i).object();
            if (!o.activeSelf() || o.destroyed()) continue;
            const game::NamesAndScores* t = o.getComponent<game::NamesAndScores>();
            out.push_back({t->rank->text, t->name->text, t->score->text});
        }
        return out;
    }
    Row you() {
        const game::NamesAndScores* t = board->youButSliding->getComponent<game::NamesAndScores>();
        return {t->rank->text, t->name->text, t->score->text};
    }
    static bool aRival(const std::string& name) {
        for (const std::string& n : game::LeaderBoardManager::RivalNames()) {
            if (n == name) return true;
        }
        return false;
    }
    // Rows [from, from + count) of `rows` are rivals ranked firstRank, firstRank + 1, ... with scores
    // falling from firstScore by one a row.
    void expectRivals(const std::vector<Row>& rows, std::size_t from, int count, int firstRank, int firstScore) {
        ASSERT_GE(rows.size(), from + static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) {
            const Row& r = rows[from + static_cast<std::size_t>(k)];
            ASSERT_EQ(r.rank, "#" + std::to_string(firstRank + k)) << "row " << from + k;
            ASSERT_EQ(r.score, std::to_string(firstScore - k)) << "row " << from + k;
            ASSERT_TRUE(aRival(r.name)) << r.name;
        }
    }

    // Holds the scene whose objects the raw pointers below refer to. They own nothing and are
    // valid as long as this member lives.
    InterfaceWorld w{2};
    game::UIManager* ui = nullptr;
    game::LeaderBoardManager* board = nullptr;
    game::PoolSystem* pool = nullptr;
};

// Drops a leading "#" so that ranks and scores parse alike: "#330" gives 330 and "120" gives 120.
// An empty text makes std::stoi throw, so don't pass the placeholder's labels.
int number(const std::string& text) { return std::stoi(text.substr(text[0] == '#' ? 1 : 0)); }

TEST(LeaderBoardOffsets, TheRankShownIsThePlacePlusTheOffsetOfItsBand) {
    // Several pairs straddle a band's edge, such as 10 and 11 or 500 and 501, to catch a limit
    // moved by one. Place 30 has offset 300 and so shows as #330, the rank the next test expects.
    const std::pair<int, int> cases[] = {{1, 100},    {10, 100},   {11, 200},   {30, 300},   {41, 500},
                                         {50, 500},   {51, 750},   {100, 750},  {101, 1000}, {201, 1500},
                                         {250, 1500}, {251, 2000}, {351, 2500}, {400, 2500}, {401, 3000},
                                         {500, 3000}, {501, 4000}, {590, 4000}};
    for (const auto& [u, offset] : cases) EXPECT_EQ(game::LeaderBoardManager::RankOffset(u), offset) << u;
}

TEST(LeaderBoard, ThePlayerStandsAtHisPlaceBetweenTheRivalsAndCountsToItOverTwoSeconds) {
    struct Case {
        int total, poolSize, place;
        int above, firstRankAbove, firstScoreAbove;  // rivals above him, the first one's rank and score
        int below, firstRankBelow, firstScoreBelow;
        int rank, score;  // where his own row counts to, from ten worse on both
    };
    // Scores follow total + 100 - place: 700 + 100 - 590 = 210 for the player, 799 for place 1.
    // The list ends one place short of the total, so 589 + 1 + 109 makes 699 rows. All ranks in a
    // list use the offset of the player's place, 4000 for 590, even for rivals whose own place
    // lies in another band.
    const Case cases[] = {{700, 720, 590, 589, 4001, 799, 109, 4591, 209, 4590, 210},
                          {50, 80, 30, 29, 301, 149, 19, 331, 119, 330, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE("place " + std::to_string(c.place) + " of " + std::to_string(c.total));
        BoardWorld b(c.total, c.poolSize);
        // As the panel opens: grown from nothing after the rebuild.
        engine::SceneObject& list = b.board->myScrollRect->object();
        list.transform().setLocalScale(glm::vec3(0.0f));
        b.board->ChangeTheRankOfUser(c.place);
        b.w.frames(3);
        list.transform().setLocalScale(glm::vec3(1.0f));
        const std::vector<Row> rows = b.shown();
        // Must be an ASSERT, because the placeholder is indexed below without another check.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.above + 1 + c.below));
        b.expectRivals(rows, 0, c.above, c.firstRankAbove, c.firstScoreAbove);
        const Row& holder = rows[static_cast<std::size_t>(c.above)];
        EXPECT_EQ(holder.rank + holder.name + holder.score, "") << "the placeholder holds his place, empty";
        b.expectRivals(rows, static_cast<std::size_t>(c.above + 1), c.below, c.firstRankBelow, c.firstScoreBelow);
        EXPECT_EQ(rows.back().score, "101");

        EXPECT_EQ(b.you().name, "You");
        // The count runs ten steps in two seconds, five a second, and a few frames have already
        // passed. The tolerance of 1 covers that and the rounding to whole numbers.
        EXPECT_NEAR(number(b.you().rank), c.rank + 10, 1);
        EXPECT_NEAR(number(b.you().score), c.score - 10, 1);
        b.w.seconds(1.0f);
        EXPECT_NEAR(number(b.you().rank), c.rank + 5, 1) << "halfway";
        // Brings the time past two seconds, so the end values can be compared exactly.
        b.w.seconds(1.2f);
        const engine::CanvasRect view = list.getComponent<engine::RectLayout>()->canvasRect();
        // This is the placeholder inside the list, not the sliding row. With rows 50 high, place
        // 590 starts at least 589 * 50 = 29450 units down, far outside a view 400 high, so the
        // check fails unless the list has scrolled.
        const engine::CanvasRect place = b.board->you->getComponent<engine::RectLayout>()->canvasRect();
        EXPECT_TRUE(place.min.y >= view.min.y - 0.5f && place.max.y <= view.max.y + 0.5f)
            << "the list has glided to his place";
        EXPECT_EQ(b.you().rank, "#" + std::to_string(c.rank));
        EXPECT_EQ(b.you().score, std::to_string(c.score));
        EXPECT_EQ(b.you().name, "You");
    }
}

TEST(LeaderBoard, TheFirstFillListsNineRowsBeyondTheListAndTheRowsOutliveALevelLoad) {
    BoardWorld b(50, 80);
    b.board->InitializeAllTheCharaters();
    const std::vector<Row> first = b.shown();
    // The total of 50 plus nine. This fill starts at rank 4001 and has no gap for the player,
    // unlike the lists ChangeTheRankOfUser builds.
    ASSERT_EQ(first.size(), 59u);
    EXPECT_EQ(first.front().rank, "#4001");
    EXPECT_EQ(first.front().score, "101");
    EXPECT_EQ(first.back().rank, "#4059");

    b.w.scenes->loadScene(1);
    b.w.frames(2);
    EXPECT_EQ(b.shown().size(), 59u) << "the interface layer's rows stay across a load";
    b.board->ChangeTheRankOfUser(30);
    // The 59 rows of the first fill give way to 49, one less than the total. Had old rows stayed
    // visible, the count would be higher.
    EXPECT_EQ(b.shown().size(), 49u);
    // A second rebuild is needed to test the placeholder, since the first fill had none. Left
    // visible, the old one would make the count 50.
    b.board->ChangeTheRankOfUser(20);
    EXPECT_EQ(b.shown().size(), 49u) << "a rebuild hides the rows and the placeholder before it";
}

TEST(LeaderBoard, EveryRivalNameIsOneOfTheTwentyEachDrawnAboutEquallyOften) {
    BoardWorld b(2, 1);
    std::map<std::string, int> drawn;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) ++drawn[b.board->randomNameGenerator()];
    // A name that was never drawn has no entry in the map, so the loop below could not notice it;
    // this count does.
    ASSERT_EQ(drawn.size(), 20u);
    for (const auto& [name, n] : drawn) {
        EXPECT_TRUE(BoardWorld::aRival(name)) << name;
        // The mean is 1000 draws a name, so 850 to 1150 passes. One standard deviation is
        // sqrt(20000 * 0.05 * 0.95), about 31.
        EXPECT_NEAR(n, kDraws / 20, 150) << name;  // about five standard deviations
    }
}

}  // namespace
