/*
 * Fills a scrolling leaderboard with made-up rivals around the player's place and animates the
 * player's arrival there. Rival rows come from a pool, while the player has two objects: a blank
 * row that holds the place in the list, and a separate row that shows the texts. A rank change
 * makes sure the first fill has happened, hides the old rows, lays out the new ones in order, then
 * starts one routine that scrolls to the blank row and another that counts the numbers. Both
 * routines reach their objects through handles, since these may vanish while a routine waits.
 */
#include "game/ui/LeaderBoardManager.h"

#include <cmath>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "engine/ui/ListLayout.h"
#include "engine/ui/RectLayout.h"
#include "game/ui/NamesAndScores.h"

namespace game {

void LeaderBoardManager::describe(engine::FieldVisitor& v) {
    v.field("onePersonScorePrefYou", onePersonScorePrefYou);
    v.field("parent", parent);
    v.field("you", you);
    v.field("myScrollRect", myScrollRect);
    v.field("totalListCount", totalListCount);
    v.field("youButSliding", youButSliding);
    v.field("countryImages", countryImages);
    v.field("queueContents", queueContents);
    v.field("pool", pool);
}

const std::vector<std::string>& LeaderBoardManager::RivalNames() {
    static const std::vector<std::string> names = {
        "James", "Helen", "Stephanie", "Tyler", "Noah",  "Amber",   "Jeffrey",  "Robert",  "John",    "Joe",
        "Bob",   "Orlen", "David",     "Banana", "Mary", "Patricia", "Jennifer", "Barbara", "Anthony", "Sandra"};
    return names;
}

// Picks the number added to list places to make the ranks shown. The first band whose upper end is
// not below u wins, so 10 gives 100, 11 gives 200, and anything above 500 gives 4000.
int LeaderBoardManager::RankOffset(int u) {
    struct Band {
        int upTo;
        int offset;
    };
    // Must stay sorted by upTo, because the search stops at the first match.
    static constexpr Band kBands[] = {{10, 100},   {20, 200},   {30, 300},   {40, 400},   {50, 500},  {100, 750},
                                      {200, 1000}, {250, 1500}, {350, 2000}, {400, 2500}, {500, 3000}};
    for (const Band& b : kBands) {
        if (u <= b.upTo) return b.offset;
    }
    return 4000;
}

// Draws are independent, so one name can stand on several rows at once.
std::string LeaderBoardManager::randomNameGenerator() {
    const std::vector<std::string>& names = RivalNames();
    return names[static_cast<std::size_t>(scene().random().range(0, static_cast<int>(names.size())))];
}

void LeaderBoardManager::onStart() {
    if (!myScrollRect) myScrollRect = object().getComponentInChildren<engine::ScrollView>(true);
    InitializeAllTheCharaters();
}

engine::SceneObject* LeaderBoardManager::RivalRow(const std::string& rank, int score) {
    // A pool set on the component takes precedence over the shared instance; with neither, or
    // without a content object, no row is made and callers must cope with null.
    PoolSystem* rows = pool ? pool.get() : PoolSystem::instance;
    engine::SceneObject* content = parent.get();
    if (!rows || !content) return nullptr;
    engine::SceneObject* row = rows->SpawnFromPool(kPoolTag, &content->transform());
    if (!row) return nullptr;
    if (NamesAndScores* texts = row->getComponent<NamesAndScores>()) {
        texts->Show(rank, randomNameGenerator(), std::to_string(score));
    }
    return row;
}

void LeaderBoardManager::InitializeAllTheCharaters() {
    if (initialized_) return;
    // Set before the rows are made; onStart and ChangeTheRankOfUser both call this, in either
    // order, and only the first call fills the list.
    initialized_ = true;
    if (!myScrollRect) myScrollRect = object().getComponentInChildren<engine::ScrollView>(true);
    // With a totalListCount of 20 this makes 29 rows, from #4001 with score 101 to #4029 with
    // score 129.
    for (int k = 1; k <= totalListCount + 9; ++k) {
        engine::SceneObject* row = RivalRow("#" + std::to_string(4000 + k), 100 + k);
        // RivalRow sets only the three texts, so the country picture is drawn here, and skipped
        // when there are none to draw from.
        if (row && !countryImages.empty()) {
            if (NamesAndScores* texts = row->getComponent<NamesAndScores>(); texts && texts->countryImage) {
                texts->countryImage->sprite =
                    countryImages[static_cast<std::size_t>(scene().random().range(0, static_cast<int>(countryImages.size())))];
            }
        }
        if (k == totalListCount - 1 && totalListCount >= 2) {
            if (engine::ScrollView* view = myScrollRect.get()) view->setVerticalNormalizedPosition(0.0f);
        }
    }
}

void LeaderBoardManager::ClearChildren() {
    engine::SceneObject* rows = queueContents.get();
    if (!rows) return;
    for (std::size_t i = 0; i < rows->transform().childCount(); ++i) rows->transform().child(i).object().setActive(false);
}

// Rebuilds the list with the player at place u. With totalListCount 30 and u = 12 the offset is
// 200: rivals ahead run from #201 with score 129 to #211 with 119, the player gets #212 with 118,
// and rivals behind run from #213 with 117 to #229 with 101. Ranks and scores stay consecutive
// because all of them use the same offset and formula.
void LeaderBoardManager::ChangeTheRankOfUser(int u) {
    // Asked before the panel's first frame (it opens and is asked at once): the first fill comes first.
    InitializeAllTheCharaters();
    const int t = totalListCount;
    const int a = RankOffset(u);
    ClearChildren();
    const auto rival = [&](int p) {
        if (engine::SceneObject* row = RivalRow("#" + std::to_string(p + a), t - p + 100)) {
            // Places are filled in ascending order, so putting a row at its index does not shift
            // the ones already set.
            row->transform().setSiblingIndex(static_cast<std::size_t>(p - 1));
        }
    };
    for (int p = 1; p <= u - 1; ++p) rival(p);

    engine::SceneObject* content = parent.get();
    engine::SceneObject* holder =
        content ? scene().instantiate(onePersonScorePrefYou, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &content->transform())
                : nullptr;
    you = engine::ObjectRef(holder);
    if (holder) {
        if (NamesAndScores* texts = holder->getComponent<NamesAndScores>()) {
            // Left blank on purpose: this row only keeps the gap and gives FocusOnYou something to
            // scroll to, while youButSliding carries the player's texts.
            texts->Show("", "", "");
            if (texts->countryImage) texts->countryImage->object().setActive(false);
        }
        // The clamp keeps u = 0 from turning into a huge index when cast to an unsigned type.
        holder->transform().setSiblingIndex(static_cast<std::size_t>(std::max(u - 1, 0)));
    }

    engine::SceneObject* row = youButSliding.get();
    if (row) {
        ShowPlayerRow(*row, u + a, t - u + 100);
        if (engine::RectLayout* rect = row->getComponent<engine::RectLayout>()) {
            if (u == 2) rect->anchoredPosition = glm::vec2(-10.0f, 100.0f);
            if (u == 1) rect->anchoredPosition = glm::vec2(-10.0f, 200.0f);
        }
    }
    for (int p = u + 1; p <= t - 1; ++p) rival(p);

    if (content) {
        // Arranged only after all rows have their sibling index, so the layout sees the final
        // order.
        if (engine::ListLayout* list = content->getComponent<engine::ListLayout>()) list->arrange();
    }
    // Earlier routines are stopped first; otherwise a second call would leave two of them
    // scrolling the same view or writing the same texts.
    stopRoutine(focusing_);
    focusing_ = startRoutine(FocusOnYou());
    stopRoutine(counting_);
    if (row) counting_ = startRoutine(TextChangerForRank(engine::ObjectRef(row), u + a, t - u + 100));
}

engine::Routine LeaderBoardManager::FocusOnYou() {
    // The panel opens by growing from nothing, and a list of no size cannot be measured: the glide to
    // the player's place starts once the list has a size.
    co_await engine::until([this] {
        const engine::ScrollView* view = myScrollRect.get();
        // A missing view also ends the wait, which would otherwise never finish; the handles are
        // then read again, as either object may have gone meanwhile.
        return !view || std::abs(glm::determinant(engine::RectLayout::placementOf(view->object()).toCanvas)) > 1e-6f;
    });
    engine::ScrollView* view = myScrollRect.get();
    engine::SceneObject* holder = you.get();
    const engine::RectLayout* place = holder ? holder->getComponent<engine::RectLayout>() : nullptr;
    if (view && place) view->scrollToItem(*place, 0.5f);
}

void LeaderBoardManager::ShowPlayerRow(engine::SceneObject& row, int rank, int score) {
    if (NamesAndScores* texts = row.getComponent<NamesAndScores>()) {
        texts->Show("#" + std::to_string(rank), "You", std::to_string(score));
    }
}

// Counts the player's row to its final numbers. For rank 212 and score 118 it shows 222 and 108 at
// t = 0, 217 and 113 at t = 0.5, and the true values at t = 1.
engine::Routine LeaderBoardManager::TextChangerForRank(engine::ObjectRef youTxt, int newRank, int newScore) {
    // The step captures the parameters by reference; they are taken by value, so they live in the
    // routine's own frame while it waits here.
    co_await engine::timedStep(2.0f, [&](float t) {
        engine::SceneObject* row = youTxt.get();
        if (!row) return;
        const float rank = static_cast<float>(newRank + 10) + static_cast<float>(newRank - (newRank + 10)) * t;
        const float score = static_cast<float>(newScore - 10) + static_cast<float>(newScore - (newScore - 10)) * t;
        ShowPlayerRow(*row, static_cast<int>(std::lround(rank)), static_cast<int>(std::lround(score)));
    });
}

}  // namespace game
