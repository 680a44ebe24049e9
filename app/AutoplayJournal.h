#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace app {

// What the autoplay bot did over a long run, kept so that a report shows where and why play stalls:
// a sample of its goal and position every minute of game time, the longest wait with enough money for
// a zone still for sale, the longest time it stayed in one spot short of its goal, and how long money
// lay on the ground before it was collected.
class AutoplayJournal {
public:
    using Key = std::pair<std::uint32_t, std::uint32_t>;  // a handle's slot and generation
    // One frame's look: the game time, where the cowboy stands, what he walks to and why (empty: none),
    // the balance, what the cheapest zone for sale still asks (negative: none), the zones bought so far.
    struct Look {
        double time = 0.0;
        glm::vec3 at{0.0f};
        std::string goal;
        std::string why;
        glm::vec3 goalAt{0.0f};
        float balance = 0.0f;
        int cheapestForSale = -1;
        int zonesBought = 0;
    };

    // Records one frame; call once a frame, in order of time.
    void note(const Look& look);
    // Records the money objects lying on the piles at `time`; a few times a second is enough.
    void noteMoney(double time, const std::vector<Key>& lying);
    // {"samples": [{"t", "x", "z", "goal", "why", "balance", "zones", "lying"}], "longestAffordableWait":
    //  {"seconds", "from", "balance", "price", "goals": {goal: seconds}}, "longestStuck": {"seconds", "from",
    //  "x", "z", "goal", "why"}, "moneyLyingMost": n, "moneyLyingAtEnd": n, "longestMoneyLay": s}.
    nlohmann::json report() const;
    double longestAffordableWait() const { return waitBest_.seconds; }  // seconds able to pay a zone yet not buying
    double longestStuck() const { return stuckBest_.seconds; }          // seconds in one spot short of a goal
    double longestMoneyLay() const { return longestLay_; }              // seconds a money object lay uncollected
    int moneyLyingMost() const { return lyingMost_; }                   // money objects lying at once, at most
    int moneyLyingAtEnd() const { return lyingNow_; }                   // money objects lying at the last look

private:
    struct Wait {
        double from = -1.0;
        double seconds = 0.0;
        float balance = 0.0f;
        int price = 0;
        std::map<std::string, double> goals;  // seconds spent walking to each goal meanwhile
    };
    struct Stuck {
        double from = -1.0;
        double seconds = 0.0;
        glm::vec3 at{0.0f};
        std::string goal;
        std::string why;
    };

    double lastTime_ = -1.0;
    double nextSample_ = 0.0;
    nlohmann::json samples_ = nlohmann::json::array();
    Wait wait_, waitBest_;
    int zonesAtWait_ = 0;
    Stuck stuck_, stuckBest_;
    std::map<Key, double> lyingSince_;
    double lastMoneyTime_ = 0.0;
    double longestLay_ = 0.0;
    int lyingMost_ = 0;
    int lyingNow_ = 0;
};

}  // namespace app
