#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace game {

// The level's goal: its chain fully bought. It counts every buy zone of the level (the chain's zones,
// the hired hands', the horse's, the auction place's, the expansion's and those behind it) except the
// ones listed in `notCounted`. When the last one is bought the level completes by itself, once the
// zone has had `completeDelay` seconds for its own show. A level found won as it loads is not completed
// again: the HUD offers NEXT instead. Every frame it feeds the HUD's goal pill.
class LevelGoal : public engine::Component {
public:
    static LevelGoal* instance;  // the live goal; set when created, cleared when destroyed

    std::vector<engine::ObjectRef> notCounted;  // zones of the level that the goal leaves out
    float completeDelay = 2.5f;                 // seconds from the last purchase to the completed card

    void describe(engine::FieldVisitor& v) override;

    int Total() const { return static_cast<int>(zones_.size()); }  // zones the goal counts
    int Bought() const;                  // of those, how many are bought
    // The remaining price of the cheapest counted zone for sale now (switched on, not bought); -1 if none.
    int NextPrice() const;
    bool Met() const { return Total() > 0 && Bought() == Total(); }  // every counted zone bought
    bool WonAtLoad() const { return wonAtLoad_; }  // it was met already when the level loaded
    bool Completing() const { return completing_; }  // the completion has been set off

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onTick(float dt) override;
    void onDisable() override;
    void onDestroy() override;

private:
    // A counted zone, whichever kind it is: its key, its remaining price and its object.
    struct Zone {
        engine::ObjectRef object;
        const std::string* saveName;
        const int* price;
    };
    void Complete();          // the level completed, through the interface layer
    void CompletedElsewise();  // the level was completed another way (the debug panel): not again
    void FeedHud() const;  // the HUD's goal pill shows where the goal stands

    std::vector<Zone> zones_;
    bool wonAtLoad_ = false;
    bool completing_ = false;
};

}  // namespace game
