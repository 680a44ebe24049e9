#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/ScrollView.h"
#include "game/core/PoolSystem.h"

namespace game {

// The leaderboard: a scrolling list of made-up rivals with the player placed among them, all made up
// here from the player's saved place. Each opening rebuilds the list around the new place while the
// player's own row, outside the list, counts to its new place and score over 2 s and the list
// scrolls to where he stands.
class LeaderBoardManager : public engine::Component {
public:
    engine::TemplateRef onePersonScorePrefYou;  // an empty row that holds the player's place in the list
    engine::ObjectRef parent;                   // where rows are placed (the list's content)
    engine::ObjectRef you;                      // the placeholder row made by the last rebuild
    engine::Ref<engine::ScrollView> myScrollRect;  // found in the panel's children when it starts
    int totalListCount = 0;                     // the list's length; places run 1 .. totalListCount - 1
    engine::ObjectRef youButSliding;            // the player's visible row, outside the scrolling content
    std::vector<std::string> countryImages;     // flags drawn for rivals
    engine::ObjectRef queueContents;            // the object whose children are the rows to clear
    engine::Ref<PoolSystem> pool;               // where rows come from; the level's pool when empty

    static constexpr const char* kPoolTag = "leaderboard";  // the rows' tag in the pool

    void describe(engine::FieldVisitor& v) override;

    void ChangeTheRankOfUser(int userNewRank);  // rebuilds the list for the player's new place
    std::string randomNameGenerator();          // one rival name, each of the twenty equally likely
    void InitializeAllTheCharaters();           // the first fill of the list (once)
    void ClearChildren();                       // switches off every row under queueContents
    static int RankOffset(int position);        // added to a place to make the rank shown
    static const std::vector<std::string>& RivalNames();  // the twenty names

protected:
    void onStart() override;

private:
    engine::SceneObject* RivalRow(const std::string& rank, int score);  // a pooled row, filled
    engine::Routine TextChangerForRank(engine::ObjectRef youTxt, int newRank, int newScore);
    engine::Routine FocusOnYou();  // glides the list to the placeholder once the list can be measured
    void ShowPlayerRow(engine::SceneObject& row, int rank, int score);
    bool initialized_ = false;
    engine::RoutineHandle counting_;
    engine::RoutineHandle focusing_;
};

}  // namespace game
