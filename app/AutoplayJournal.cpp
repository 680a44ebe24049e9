/*
 * Folds a stream of looks into running records. note holds one open wait and one open stuck spell,
 * each opened when its condition first holds, lengthened by the time since the previous look, and
 * closed into a longest-so-far record when the condition breaks. noteMoney works beside it with a
 * first-seen time per money object, and passes note only the count that goes into the samples.
 * report reads all of this without closing anything, so it can be asked for in mid-run.
 */
#include "app/AutoplayJournal.h"

#include <algorithm>
#include <set>

namespace app {

namespace {
constexpr double kSampleEvery = 60.0;  // seconds of game time between samples
constexpr float kSpot = 3.0f;          // metres: staying within this of one point counts as one spot

float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// Rounds to one decimal, halves away from zero: the cast cuts towards zero, so the half must carry
// the value's sign. 2.36 gives 24.1, cut to 24, so 2.4; -2.36 gives -24.1, so -2.4.
double rounded(double v) { return static_cast<double>(static_cast<long long>(v * 10.0 + (v < 0 ? -0.5 : 0.5))) / 10.0; }
}  // namespace

void AutoplayJournal::note(const Look& look) {
    // lastTime_ starts negative, so the first look has no step and adds no seconds.
    const double dt = lastTime_ < 0.0 ? 0.0 : look.time - lastTime_;
    lastTime_ = look.time;
    if (look.time >= nextSample_) {
        // Moves on by a fixed step rather than from look.time, so late frames do not shift the
        // later sample times. After a first look at 150 s, three looks in a row take a sample
        // before the next one is due at 180 s.
        nextSample_ += kSampleEvery;
        samples_.push_back({{"t", rounded(look.time)},
                            {"x", rounded(look.at.x)},
                            {"z", rounded(look.at.z)},
                            {"goal", look.goal},
                            {"why", look.why},
                            {"balance", rounded(look.balance)},
                            {"zones", look.zonesBought},
                            {"lying", lyingNow_}});
    }

    // A wait ends when the money no longer reaches the cheapest zone, or a zone was bought.
    const bool affordable = look.cheapestForSale >= 0 && look.balance >= static_cast<float>(look.cheapestForSale);
    // Closing comes before opening, so a purchase that still leaves enough for another zone ends
    // one wait and starts the next within the same look.
    if (wait_.from >= 0.0 && (!affordable || look.zonesBought != zonesAtWait_)) {
        if (wait_.seconds > waitBest_.seconds) waitBest_ = wait_;
        wait_ = {};
    }
    if (affordable) {
        if (wait_.from < 0.0) {
            wait_.from = look.time;
            wait_.balance = look.balance;
            wait_.price = look.cheapestForSale;
            zonesAtWait_ = look.zonesBought;
        }
        wait_.seconds += dt;
        // The same step goes to the current goal, so the goals' seconds add up to the wait's
        // total.
        wait_.goals[look.goal.empty() ? "(none)" : look.goal + " (" + look.why + ")"] += dt;
    }

    // In one spot while the goal stays out of reach.
    const bool shortOfGoal = !look.goal.empty() && flatDistance(look.at, look.goalAt) > kSpot;
    // The distance is measured from where the spell began, not from the last look, so slow drift
    // ends it too: begun at x = 0, it closes at x = 3.5 and a new one opens there.
    if (stuck_.from >= 0.0 && (!shortOfGoal || flatDistance(look.at, stuck_.at) > kSpot)) {
        if (stuck_.seconds > stuckBest_.seconds) stuckBest_ = stuck_;
        stuck_ = {};
    }
    if (shortOfGoal) {
        if (stuck_.from < 0.0) {
            stuck_.from = look.time;
            stuck_.at = look.at;
        }
        stuck_.seconds += dt;
        // A change of goal does not end the spell; the report names the last goal held during it.
        stuck_.goal = look.goal;
        stuck_.why = look.why;
    }
}

void AutoplayJournal::noteMoney(double time, const std::vector<Key>& lying) {
    lastMoneyTime_ = time;
    const std::set<Key> now(lying.begin(), lying.end());
    for (auto it = lyingSince_.begin(); it != lyingSince_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        // The object went at some moment since the previous look, so this counts up to the look
        // that missed it.
        longestLay_ = std::max(longestLay_, time - it->second);
        it = lyingSince_.erase(it);
    }
    // emplace leaves a key that is already there alone, which keeps the time it was first seen.
    for (const Key& key : now) lyingSince_.emplace(key, time);
    lyingNow_ = static_cast<int>(now.size());
    lyingMost_ = std::max(lyingMost_, lyingNow_);
}

nlohmann::json AutoplayJournal::report() const {
    // The waits still going at the last look count as they stand.
    const Wait& wait = wait_.seconds > waitBest_.seconds ? wait_ : waitBest_;
    const Stuck& stuck = stuck_.seconds > stuckBest_.seconds ? stuck_ : stuckBest_;
    double lay = longestLay_;
    // Objects still lying are measured up to the last money look, the latest time they were known
    // to be there.
    for (const auto& [key, since] : lyingSince_) lay = std::max(lay, lastMoneyTime_ - since);
    nlohmann::json goals = nlohmann::json::object();
    for (const auto& [goal, seconds] : wait.goals) goals[goal] = rounded(seconds);
    return {{"samples", samples_},
            {"longestAffordableWait",
             {{"seconds", rounded(wait.seconds)},
              {"from", rounded(wait.from)},
              {"balance", rounded(wait.balance)},
              {"price", wait.price},
              {"goals", goals}}},
            {"longestStuck",
             {{"seconds", rounded(stuck.seconds)},
              {"from", rounded(stuck.from)},
              {"x", rounded(stuck.at.x)},
              {"z", rounded(stuck.at.z)},
              {"goal", stuck.goal},
              {"why", stuck.why}}},
            {"moneyLyingMost", lyingMost_},
            {"moneyLyingAtEnd", lyingNow_},
            {"longestMoneyLay", rounded(lay)}};
}

}  // namespace app
