#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <vector>

#include "app/AutoplayLevelEnd.h"
#include "app/AutoplayJournal.h"
#include "app/AutoplaySheriff.h"
#include "app/AutoplayRider.h"
#include "app/AutoplayWayOut.h"
#include "engine/scene/Handle.h"
#include "game/core/Enums.h"

namespace engine {
class Joystick;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class AuctionDropAnimalPlace;
class CashierScript;
class CustomerController;
class DropAnimalPlaceTrigger;
}  // namespace game

namespace app {

// Plays headless the way a player would, through the joystick's axes only: walks to the nearest
// animal the lasso may catch (a golden animal first, while the auction ring is open) and stays on it
// until it is caught; when the stack is full, or nothing catchable is left near, walks into the pen of
// the topmost carried animal that has one, or into the ring with a golden animal, waits there for the
// ring's pile and walks over it. With empty hands it steps into the cashier while customers wait, then
// walks over the money pile, and goes back to catching. Something carried that has nowhere to go does
// not count as a load. Counts what it caught, penned and sold per kind, the money, coins and customers
// for the run's report.
// Once the horse is bought it rides: empty-handed it walks into the parked horse, catches from the
// saddle, and with a load rides into the dismount zone, where the cowboy on foot takes the animals on;
// the report counts the rides too.
class AutoplayBot {
public:
    explicit AutoplayBot(engine::Scene& scene);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Looks at the scene and sets the joystick for the coming frame; call once before each frame.
    void step();
    // Counts what the last frame brought without steering (after the final frame of a run).
    void observe();
    // Whether it spends money on zones and upgrades (on by default); tests of selling alone switch it off.
    void setShopping(bool shopping) { shopping_ = shopping; }
    // {"caught": {kind: n}, "penned": {kind: n}, "mostCarried": n, "capacity": n, "moneyEarned": x,
    //  "moneySpent": x, "coinsCollected": n, "customersServed": n, "moneyObjectsMade": n, "zonesBought": n,
    //  "upgradesBought": n, "goldenSold": n, "auctionMoney": x,
    //  "levelsCompleted": n, "multiplierPaid": x, "factorsPaid": [n], "journal": {...}} so far (the journal's
    //  fields: AutoplayJournal::report), "mounts": n, "dismounts": n and "levels": [{"scene", "seconds",
    //  "zonesBought"}] (levelsPlayed).
    nlohmann::json report() const;
    int caughtTotal() const;  // animals that reached the stack
    int pennedTotal() const;  // animals that reached a pen
    float moneyEarned() const { return earned_; }        // money the coins that landed added to the balance
    // Money paid into zones and upgrades: in each level, what was earned there less what the balance gained.
    float moneySpent() const {
        return spentBefore_ + (balanceSeen_ ? earned_ - earnedBefore_ - (lastBalance_ - startBalance_) : 0.0f);
    }
    int coinsCollected() const { return static_cast<int>(coins_.size()); }  // interface coins sent to the HUD
    int customersServed() const { return served_; }      // paid customers sent on their way
    int moneyObjectsMade() const { return static_cast<int>(moneys_.size()); }  // money objects laid on piles
    int zonesBought() const { return static_cast<int>(bought_.size()); }  // buy zones paid off during the run
    int upgradesBought() const { return upgrades_; }     // upgrade levels bought during the run
    int mounts() const { return rider_.mounts(); }        // times the cowboy got on the horse
    int dismounts() const { return rider_.dismounts(); }  // times he got off it again
    int goldenSold() const { return static_cast<int>(goldenSold_.size()); }  // golden animals put up at the ring
    const AutoplaySheriff& sheriff() const { return sheriff_; }  // the sheriff's mission and its counts
    const AutoplayJournal& journal() const { return journal_; }  // where it went and waited, and the money left lying
    float auctionMoney() const { return static_cast<float>(auctionCoins_); }  // coins the ring's pile sent to the HUD
    const AutoplayLevelEnd& levelEnd() const { return levelEnd_; }  // the reward rounds it played
    const AutoplayWayOut& wayOut() const { return wayOut_; }  // how it gets out of closed-off ground
    // Stays in a level found won instead of taking its NEXT: for benchmarks that buy a whole level.
    void keepToAWonLevel() { levelEnd_.movesOnFromAWonLevel = false; }
    // A level played to its end: its build index, the game seconds from its start (or from when the bot
    // began, in the level it began in) to its completion, and the zones bought in it.
    struct LevelPlayed {
        int scene = -1;
        double seconds = 0.0;
        int zonesBought = 0;
    };
    const std::vector<LevelPlayed>& levelsPlayed() const { return levels_; }  // in the order they were completed

private:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    static Key keyOf(const engine::ObjectRef& r) { return {r.index(), r.generation()}; }
    void count();
    void noteBought();       // zones seen for sale whose keys are saved now
    void LevelCompleted();   // the level's figures close; the balance stops counting until the next starts
    void LevelStarted();
    engine::SceneObject* chooseAnimal(const glm::vec3& from);
    engine::SceneObject* choosePen(game::Enums kind);
    engine::SceneObject* destinationOf(const engine::SceneObject& carried);  // its pen or the ring; null: none
    bool carriesLoad();  // something on the stack has somewhere to go
    engine::SceneObject* chooseDelivery();  // where the topmost carried animal with a destination goes
    engine::SceneObject* chooseAuction(float dt);  // the ring with a golden animal, its pile, or a wait there
    void countAuction();
    glm::vec2 steer(const glm::vec3& from, const glm::vec3& to);
    static bool inVolume(const glm::vec3& at, const engine::SceneObject& goal);  // over its box volume's footprint
    glm::vec3 aimAt(const glm::vec3& from, const engine::SceneObject& goal) const;  // where to walk to reach it
    glm::vec3 waypoint(const glm::vec3& from, engine::SceneObject& goal);
    bool insideAFence(const glm::vec3& at) const;  // within the fence of a pen that stands
    // On ground the walk to the goal cannot leave (a pen's inside), where to step out to; none elsewhere.
    std::optional<glm::vec3> wayOutFrom(const glm::vec3& from, bool walkEndsShort);

    void lookAround();
    void countMoney();
    void countShopping();
    engine::SceneObject* chooseSelling(const glm::vec3& from);
    engine::SceneObject* chooseZone(const glm::vec3& from);
    engine::SceneObject* chooseUpgrade(const glm::vec3& from);

    engine::Scene& scene_;
    AutoplayLevelEnd levelEnd_{scene_};  // the reward round at a level's end, and what it paid
    // Found again only when gone (or, for the pens, twice a second, as zones open more of them).
    engine::ObjectRef player_;
    engine::Ref<engine::Joystick> stick_;
    std::vector<engine::Ref<game::DropAnimalPlaceTrigger>> pens_;
    int pensAge_ = 0;
    engine::ObjectRef chased_;
    float chasedFor_ = 0.0f;  // seconds after the chased animal
    std::set<Key> givenUp_;   // animals that kept out of reach
    std::set<Key> stacked_;
    std::set<Key> penned_;
    std::map<game::Enums, int> caughtByKind_;
    std::map<game::Enums, int> pennedByKind_;
    int mostCarried_ = 0;  // the tallest the stack has been
    int capacity_ = 0;     // the capacity when it was tallest
    glm::vec3 lastPosition_{0.0f};
    bool delivering_ = false;  // the stack was full: every animal with somewhere to go goes before the next catch
    float stuckFor_ = 0.0f;
    float sidestepFor_ = 0.0f;
    int sidestepsInARow_ = 0;  // steps aside with no free walk between them
    float freeFor_ = 0.0f;     // seconds walking unblocked
    glm::vec3 anchor_{0.0f};   // where it has stood, within a couple of metres, for inSpotFor_ seconds
    float inSpotFor_ = 0.0f;
    // A zone that stopped draining under the bot (it was crossed once with too little money) waits for
    // the player to step off and on again.
    int zoneRemaining_ = -1;      // what the chosen zone still asks, as chooseZone last saw it
    int zoneRemainingSeen_ = -1;
    float zoneStillFor_ = 0.0f;
    float stepOffFor_ = 0.0f;
    float penStillFor_ = 0.0f;       // seconds in the goal pen's volume with a load it does not take
    std::size_t carriedSeen_ = 0;
    float sidestepSign_ = 1.0f;

    // The walk to the goal round fences and pens, asked again now and then as the goal moves.
    engine::ObjectRef routeGoal_;
    std::vector<glm::vec3> route_;
    int routeAge_ = 0;
    // Closed-off ground: the way out being walked, the ways out that led nowhere, and the looks at
    // the route since this one was chosen (or since a search found none).
    AutoplayWayOut wayOut_{scene_};
    std::optional<glm::vec3> exit_;
    std::vector<glm::vec3> exitsTried_;
    int exitLooks_ = 0;

    // A zone for sale: where it is, what is left to pay, its key.
    struct Zone {
        engine::SceneObject* object = nullptr;
        int remaining = 0;
        std::string saveName;
    };
    std::vector<Zone> zonesForSale();
    engine::ObjectRef zone_;          // the zone being paid for
    int zonesAge_ = 0;
    std::set<std::string> seen_;      // zone keys seen for sale
    std::set<std::string> bought_;    // of those, the ones paid off since
    int cheapest_ = -1;               // what the cheapest zone for sale still asks at the last look; -1: none
    int upgrades_ = 0;
    float lastUpgrade_ = -1.0f;
    int lastCapacity_ = -1;
    std::string lastJump_;
    float upgradeRestFor_ = 0.0f;     // seconds before the upgrade area is worth another look
    bool inUpgradeArea_ = false;
    bool shopping_ = true;

    // The auction ring, once open: what it was sold, its pile's growth, the coins its pile sent.
    engine::Ref<game::AuctionDropAnimalPlace> ring_;
    std::set<Key> goldenSold_;
    AutoplaySheriff sheriff_{scene_};  // the sheriff's mission: star, door, cave, and what it counts
    std::size_t ringPileSeen_ = 0;
    float ringPileStillFor_ = 0.0f;
    float ringWaitFor_ = 0.0f;
    int auctionCoins_ = 0;
    bool ringWasTaken_ = false;  // the ring's pile was being collected at the last look

    AutoplayRider rider_{scene_};  // the horse: when it is ready, where to get off, the rides counted

    engine::Ref<game::CashierScript> cashier_;
    bool paidThisVisit_ = false;  // stood in the cashier since the line last formed
    std::set<Key> coins_;
    std::set<Key> flying_;            // coins in the air at the last look
    float startBalance_ = 0.0f;       // the balance when the level had begun (start bonus in)
    std::set<Key> moneys_;
    float lastBalance_ = 0.0f;
    bool balanceSeen_ = false;
    AutoplayJournal journal_;         // goal and place over time, waits, money lying
    int moneyLookAge_ = 0;
    float earned_ = 0.0f;
    int served_ = 0;
    // Levels: when the one being played began, the zones bought before it, and the money of those done.
    std::vector<LevelPlayed> levels_;
    double levelFrom_ = 0.0;
    int zonesBefore_ = 0;
    bool levelOver_ = false;  // completed, the next not yet begun: the dial's bonus is not earned money
    float spentBefore_ = 0.0f;
    float earnedBefore_ = 0.0f;
};

}  // namespace app
