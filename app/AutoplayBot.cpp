#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/assets/SceneManager.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Joystick.h"
#include "game/animals/AnimalController.h"
#include "game/auction/AuctionController.h"
#include "game/auction/AuctionDropAnimalPlace.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStackController.h"
#include "game/core/Events.h"
#include "game/ranch/CashBoxController.h"
#include "game/ranch/CashierScript.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"
#include "game/ranch/MoneyAnimation.h"
#include "game/ranch/MoneyManager.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/shop/UpgradeArea.h"
#include "game/shop/UpgradeSystem.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/ui/UIManager.h"

namespace app {

namespace {
constexpr float kNearEnough = 45.0f;   // metres: farther animals are not worth the walk with a load on
constexpr float kStuckSpeed = 0.3f;    // metres per second below which a walk counts as blocked
constexpr float kStuckTime = 0.6f;     // seconds blocked before stepping aside
constexpr float kSidestepTime = 0.7f;  // seconds of stepping aside along the obstacle
constexpr float kZoneStillTime = 2.5f;  // seconds on a zone that takes nothing (its hold is one second)
constexpr float kStepOffTime = 0.8f;    // seconds walking off such a zone before coming back
constexpr float kPileLaidTime = 0.5f;   // seconds a ring's pile must stand unchanged to count as laid
constexpr float kAuctionWait = 15.0f;   // seconds at most to wait at the ring for an auction to end
constexpr float kLongestChase = 30.0f;  // seconds after one animal before it is let go
constexpr float kSpotRadius = 2.0f;     // metres: closer than this to where it stood counts as the same spot
constexpr float kHeldTime = 10.0f;      // seconds in one spot before the load stops coming first
constexpr float kIntoTheRim = 0.3f;     // metres inside a pen's volume to aim at, short of its fence
constexpr float kPenRim = 0.8f;         // metres a pen's volume reaches past its fence
constexpr float kLookAhead = 0.8f;      // metres ahead of the cowboy a step is checked for a pen's gate
constexpr float kWayOutReach = 8.0f;    // metres round closed-off ground looked over for a way out
constexpr int kExitLooks = 20;          // looks at the route (a quarter second apart) before another way out

int total(const std::map<game::Enums, int>& byKind) {
    int n = 0;
    for (const auto& [kind, count] : byKind) n += count;
    return n;
}

// What a goal is, for the journal: the component that makes it worth walking to.
std::string goalKind(const engine::SceneObject& goal) {
    if (goal.getComponent<game::BuyAnywhereTrigger>() || goal.getComponent<game::BuyAuctionAreae>() ||
        goal.getComponent<game::BuyExpandArea>())
        return "zone";
    if (goal.getComponent<game::AnimalController>()) return "animal";
    if (goal.getComponent<game::DropAnimalPlaceTrigger>()) return "pen";
    if (goal.getComponent<game::AuctionDropAnimalPlace>()) return "ring";
    if (goal.getComponent<game::MoneyManager>()) return "pile";
    if (goal.getComponent<game::CashierScript>()) return "cashier";
    if (goal.getComponent<game::UpgradeArea>()) return "upgrade";
    return "other";
}

std::string kindName(game::Enums kind) {
    const auto i = static_cast<std::size_t>(kind);
    const auto& names = engine::EnumNames<game::Enums>::names;
    return i < std::size(names) ? std::string(names[i]) : std::to_string(static_cast<int>(kind));
}
}  // namespace

AutoplayBot::AutoplayBot(engine::Scene& scene) : scene_(scene), levelFrom_(scene.clock().time()) {
    game::Events::OnQueueOrderUpdate.add(this, std::function<void(game::CustomerController*)>(
                                                   [this](game::CustomerController*) { ++served_; }));
    game::Events::LevelCompletedEvent.add(this, &AutoplayBot::LevelCompleted);
    game::Events::LevelStartedEvent.add(this, &AutoplayBot::LevelStarted);
}

AutoplayBot::~AutoplayBot() {
    game::Events::OnQueueOrderUpdate.removeAll(this);
    game::Events::LevelCompletedEvent.remove(this, &AutoplayBot::LevelCompleted);
    game::Events::LevelStartedEvent.remove(this, &AutoplayBot::LevelStarted);
}

void AutoplayBot::LevelCompleted() {
    if (levelOver_) return;
    noteBought();
    const engine::SceneManager* scenes = engine::SceneManager::of(scene_);
    levels_.push_back({scenes ? scenes->activeSceneIndex() : -1, scene_.clock().time() - levelFrom_, zonesBought() - zonesBefore_});
    spentBefore_ = moneySpent();
    earnedBefore_ = earned_;
    balanceSeen_ = false;
    levelOver_ = true;
}

void AutoplayBot::LevelStarted() {
    // The first level's start may come just after the bot began; a restart counts from itself.
    levelFrom_ = scene_.clock().time();
    zonesBefore_ = zonesBought();
    levelOver_ = false;
}

void AutoplayBot::countMoney() {
    // Every coin from a pile adds exactly 1 as it lands and then goes: the ones seen flying that are gone
    // now have landed. (The balance alone cannot tell, as zones spend in the same frames.)
    // A coin made while only the ring's pile is being collected came from it. The last one gets its
    // flight in the frame the collection ends, so the frame after still counts.
    const game::MoneyManager* ringPile = nullptr;
    if (const game::AuctionDropAnimalPlace* ring = ring_.get())
        if (const game::AuctionController* auction = ring->_auctionController.get()) ringPile = auction->moneyManager.get();
    const game::MoneyManager* cashPile = cashier_ ? cashier_->moneyManager.get() : nullptr;
    const bool ringTaken = ringPile && ringPile->isMoneyTaken;
    const bool fromRing = (ringTaken || ringWasTaken_) && !(cashPile && cashPile->isMoneyTaken);
    ringWasTaken_ = ringTaken;
    std::set<Key> flying;
    for (game::MoneyAnimation* coin : scene_.findComponents<game::MoneyAnimation>()) {
        const Key key = keyOf(coin->object().ref());
        flying.insert(key);
        if (coins_.insert(key).second && fromRing) ++auctionCoins_;
    }
    for (const Key& key : flying_) earned_ += flying.count(key) ? 0.0f : 1.0f;
    flying_ = std::move(flying);
    if (const game::UIManager* ui = game::UIManager::Instance; ui && ui->isGameStart && !levelOver_) {
        if (!balanceSeen_) startBalance_ = ui->inGameScore;
        balanceSeen_ = true;
        lastBalance_ = ui->inGameScore;
    }
    if (const game::CashierScript* cashier = cashier_.get()) {
        if (const game::MoneyManager* pile = cashier->moneyManager.get()) {
            for (const engine::ObjectRef& m : pile->moneys) {
                if (m) moneys_.insert(keyOf(m));
            }
        }
    }
    if (--moneyLookAge_ <= 0) {  // twice a second: what lies on every pile, for the journal
        moneyLookAge_ = 30;
        std::vector<AutoplayJournal::Key> lying;
        for (const game::MoneyManager* pile : scene_.findComponents<game::MoneyManager>())
            for (const engine::ObjectRef& m : pile->moneys)
                if (m) lying.push_back(keyOf(m));
        journal_.noteMoney(scene_.clock().time(), lying);
    }
}

engine::SceneObject* AutoplayBot::chooseSelling(const glm::vec3& from) {
    game::CashierScript* cashier = cashier_.get();
    const game::CashBoxController* box = game::CashBoxController::instance;
    if (!cashier || !cashier->isActiveAndEnabled() || !box) return nullptr;
    game::MoneyManager* pile = cashier->moneyManager.get();
    const float toCashier = glm::distance(from, cashier->transform().position());
    // Paying happens on stepping in, so a visit is: in, then out again (over the pile) before the next.
    if (toCashier > 2.5f) paidThisVisit_ = false;
    const bool waiting = !box->customerOnTheLine.empty();
    if (waiting && !paidThisVisit_) {
        if (toCashier < 0.6f) paidThisVisit_ = true;
        return &cashier->object();
    }
    const bool pileWaits = pile && !pile->moneys.empty() && !pile->isMoneyTaken;
    if (pile && (pileWaits || (waiting && paidThisVisit_))) return &pile->object();
    return nullptr;
}

std::vector<AutoplayBot::Zone> AutoplayBot::zonesForSale() {
    std::vector<Zone> out;
    const auto add = [&](auto* zone) {
        if (!zone->isActiveAndEnabled() || zone->MoneyForBuy <= 0) return;
        if (game::SavedProgress::has(game::SaveKeys::buyZone(zone->saveName))) return;
        out.push_back({&zone->object(), zone->MoneyForBuy, zone->saveName});
    };
    for (auto* z : scene_.findComponents<game::BuyAnywhereTrigger>()) add(z);
    for (auto* z : scene_.findComponents<game::BuyAuctionAreae>()) add(z);
    for (auto* z : scene_.findComponents<game::BuyExpandArea>()) add(z);
    return out;
}

void AutoplayBot::countShopping() {
    if (--zonesAge_ <= 0) {  // twice a second: zones open as others are bought
        zonesAge_ = 30;
        cheapest_ = -1;
        for (const Zone& z : zonesForSale()) {
            seen_.insert(z.saveName);
            if (cheapest_ < 0 || z.remaining < cheapest_) cheapest_ = z.remaining;
        }
    }
    noteBought();
    const float upgrade = game::SavedProgress::get(game::SaveKeys::upgrade);
    const int capacity = game::SavedProgress::get(game::SaveKeys::capacity);
    const std::string jump = game::SavedProgress::get(game::SaveKeys::jump);
    if (lastCapacity_ >= 0) {
        upgrades_ += (upgrade > lastUpgrade_ + 1e-4f) + (capacity > lastCapacity_) + (jump != lastJump_);
    }
    lastUpgrade_ = upgrade;
    lastCapacity_ = capacity;
    lastJump_ = jump;
}

void AutoplayBot::noteBought() {
    for (const std::string& key : seen_) {
        if (!bought_.count(key) && game::SavedProgress::has(game::SaveKeys::buyZone(key))) bought_.insert(key);
    }
}

engine::SceneObject* AutoplayBot::chooseZone(const glm::vec3& from) {
    const game::UIManager* ui = game::UIManager::Instance;
    if (!ui) return nullptr;
    const std::vector<Zone> zones = zonesForSale();
    // Once on a zone, stay until it is paid (it hides) or the money runs out.
    if (engine::SceneObject* z = zone_.get(); z && z->activeInHierarchy() && ui->inGameScore > 0.0f) {
        for (const Zone& sale : zones) {
            if (sale.object != z) continue;
            zoneRemaining_ = sale.remaining;
            return z;
        }
    }
    zone_ = {};
    const Zone* best = nullptr;
    for (const Zone& z : zones) {
        if (static_cast<float>(z.remaining) > ui->inGameScore) continue;
        const float d = glm::distance(from, z.object->transform().position());
        if (!best || z.remaining < best->remaining ||
            (z.remaining == best->remaining && d < glm::distance(from, best->object->transform().position()))) {
            best = &z;
        }
    }
    if (!best) return nullptr;
    zone_ = engine::ObjectRef(best->object);
    zoneRemaining_ = best->remaining;
    return best->object;
}

engine::SceneObject* AutoplayBot::chooseUpgrade(const glm::vec3& from) {
    game::UpgradeSystem* shop = game::UpgradeSystem::instance;
    const game::UIManager* ui = game::UIManager::Instance;
    game::UpgradeArea* area = scene_.findComponent<game::UpgradeArea>();
    if (!shop || !ui || !area || !area->isActiveAndEnabled()) return nullptr;
    if (game::SavedProgress::has(game::SaveKeys::speedfull) && game::SavedProgress::has(game::SaveKeys::capacityfull) &&
        game::SavedProgress::has(game::SaveKeys::jumpingFull)) {
        return nullptr;
    }
    const float dt = scene_.clock().deltaTime() > 0.0f ? scene_.clock().deltaTime() : 1.0f / 60.0f;
    if (upgradeRestFor_ > 0.0f && !inUpgradeArea_) {
        upgradeRestFor_ -= dt;
        return nullptr;
    }
    if (ui->inGameScore < 40.0f && !inUpgradeArea_) return nullptr;
    const bool there = glm::distance(glm::vec2(from.x, from.z), glm::vec2(area->transform().position().x,
                                                                         area->transform().position().z)) < 0.8f;
    if (!there) {
        inUpgradeArea_ = false;
        return &area->object();
    }
    // On the pad the panel is up: press what can be pressed, the way a thumb would, then walk on.
    inUpgradeArea_ = true;
    int pressed = 0;
    for (const auto* button : {&shop->speedUpgradeBTN, &shop->capacityUpgradeBTN, &shop->jumpingUpgradeBTN}) {
        if (engine::Button* b = button->get(); b && b->isActiveAndEnabled() && b->interactable && b->click()) ++pressed;
    }
    if (pressed == 0) {
        inUpgradeArea_ = false;
        upgradeRestFor_ = 30.0f;
        return nullptr;
    }
    return &area->object();
}

void AutoplayBot::count() {
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    if (stack) {
        const int carried = static_cast<int>(stack->itemsOnPlayer.size());
        if (carried >= mostCarried_) {
            mostCarried_ = carried;
            capacity_ = stack->maxItemsOnPlayer;
        }
        for (const engine::ObjectRef& item : stack->itemsOnPlayer) {
            engine::SceneObject* o = item.get();
            if (!o || !stacked_.insert(keyOf(item)).second) continue;
            if (auto* animal = o->getComponent<game::AnimalController>()) ++caughtByKind_[animal->meAnimalType];
        }
    }
    for (const auto& ref : pens_) {
        game::DropAnimalPlaceTrigger* pen = ref.get();
        if (!pen) continue;
        for (const auto* list : {&pen->fenchAnimalList, &pen->fenchAnimalListForCustomer}) {
            for (const engine::ObjectRef& a : *list) {
                if (a && penned_.insert(keyOf(a)).second) ++pennedByKind_[pen->AnimalType()];
            }
        }
    }
}

engine::SceneObject* AutoplayBot::chooseAnimal(const glm::vec3& from) {
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    const int level = stack ? stack->myLevel : 0;
    // Stay on the animal being caught: walking off would start its timer over. One that keeps out of
    // reach (an animal running from the galloping horse, one on ground the walk cannot reach) is let go
    // for good after a while, as a player would try another.
    const float dt = scene_.clock().deltaTime() > 0.0f ? scene_.clock().deltaTime() : 1.0f / 60.0f;
    if (engine::SceneObject* o = chased_.get()) {
        auto* animal = o->getComponent<game::AnimalController>();
        chasedFor_ += dt;
        if (chasedFor_ > kLongestChase) {
            givenUp_.insert(keyOf(chased_));
        } else if (animal && animal->isActiveAndEnabled() && !animal->isAnimalinList && o->compareTag("animal")) {
            return o;
        }
    }
    // While the ring is open a golden animal is worth any walk; others only within reach.
    const game::AuctionDropAnimalPlace* ring = ring_.get();
    const bool ringOpen = ring && ring->isActiveAndEnabled();
    engine::SceneObject* best = nullptr;
    float bestDistance = kNearEnough;
    bool bestGolden = false;
    for (game::AnimalController* animal : scene_.findComponents<game::AnimalController>()) {
        engine::SceneObject& o = animal->object();
        if (!o.compareTag("animal") || animal->isAnimalinList || static_cast<int>(animal->level) > level) continue;
        if (givenUp_.count(keyOf(o.ref()))) continue;
        const bool golden = ringOpen && animal->meAnimalType == ring->animalType;
        if (bestGolden && !golden) continue;
        const float d = glm::distance(from, o.transform().position());
        if (d < bestDistance || (golden && !bestGolden)) {
            bestDistance = d;
            best = &o;
            bestGolden = golden;
        }
    }
    if (chased_.get() != best) chasedFor_ = 0.0f;
    chased_ = best;
    return best;
}

engine::SceneObject* AutoplayBot::choosePen(game::Enums kind) {
    for (const auto& ref : pens_) {
        game::DropAnimalPlaceTrigger* pen = ref.get();
        if (pen && pen->isActiveAndEnabled() && pen->AnimalType() == kind) return &pen->object();
    }
    return nullptr;
}

engine::SceneObject* AutoplayBot::destinationOf(const engine::SceneObject& carried) {
    const auto* animal = carried.getComponent<game::AnimalController>();
    if (!animal) return nullptr;
    game::AuctionDropAnimalPlace* ring = ring_.get();
    if (ring && ring->isActiveAndEnabled() && animal->meAnimalType == ring->animalType) return &ring->object();
    return choosePen(animal->meAnimalType);
}

bool AutoplayBot::carriesLoad() {
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    if (!stack) return false;
    for (const engine::ObjectRef& item : stack->itemsOnPlayer)
        if (const engine::SceneObject* o = item.get(); o && destinationOf(*o)) return true;
    return false;
}

engine::SceneObject* AutoplayBot::chooseDelivery() {
    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    if (!stack) return nullptr;
    for (auto it = stack->itemsOnPlayer.rbegin(); it != stack->itemsOnPlayer.rend(); ++it)
        if (const engine::SceneObject* o = it->get())
            if (engine::SceneObject* to = destinationOf(*o)) return to;
    return nullptr;
}

void AutoplayBot::countAuction() {
    if (const game::AuctionDropAnimalPlace* ring = ring_.get())
        for (const engine::ObjectRef& animal : ring->AuctionAnimalList)
            if (animal) goldenSold_.insert(keyOf(animal));
}

engine::SceneObject* AutoplayBot::chooseAuction(float dt) {
    game::AuctionDropAnimalPlace* ring = ring_.get();
    if (!ring || !ring->isActiveAndEnabled()) return nullptr;
    const game::AuctionController* auction = ring->_auctionController.get();
    game::MoneyManager* pile = auction ? auction->moneyManager.get() : nullptr;
    // Walked over while its money still lands, the pile would be collected in pieces, each paying the
    // whole fixed amount: wait until it stands unchanged.
    const std::size_t lying = pile ? pile->moneys.size() : 0;
    if (lying != ringPileSeen_) {
        ringPileSeen_ = lying;
        ringPileStillFor_ = 0.0f;
    } else {
        ringPileStillFor_ += dt;
    }
    ringWaitFor_ = ring->AuctionAnimalList.empty() ? 0.0f : ringWaitFor_ + dt;
    if (const game::PlayerStackController* stack = game::PlayerStackController::Instance)
        for (const engine::ObjectRef& item : stack->itemsOnPlayer)
            if (const engine::SceneObject* o = item.get(); o && destinationOf(*o) == &ring->object()) return &ring->object();
    if (pile && lying > 0 && !pile->isMoneyTaken && ringPileStillFor_ > kPileLaidTime) return &pile->object();
    const bool auctionRuns = !ring->AuctionAnimalList.empty() && ringWaitFor_ < kAuctionWait;
    if (auctionRuns || (pile && lying > 0 && !pile->isMoneyTaken)) return &ring->object();
    return nullptr;
}

void AutoplayBot::lookAround() {
    engine::SceneObject* player = player_.get();
    // The one walking cowboy, on foot or on the horse: the hired hand bears the same tag, and the
    // cowboy on foot goes untagged for a moment while he takes the horse's load on.
    if (!player || !player->activeInHierarchy()) {
        player_ = {};
        for (game::PlayerMovement* walk : scene_.findComponents<game::PlayerMovement>()) {
            player_ = &walk->object();
            break;
        }
    }
    if (!stick_) stick_ = scene_.findComponent<engine::Joystick>(true);
    if (--pensAge_ <= 0) {
        pensAge_ = 30;
        pens_.clear();
        for (game::DropAnimalPlaceTrigger* pen : scene_.findComponents<game::DropAnimalPlaceTrigger>()) pens_.emplace_back(pen);
        if (!cashier_) cashier_ = scene_.findComponent<game::CashierScript>();
        if (!ring_) ring_ = scene_.findComponent<game::AuctionDropAnimalPlace>();
        // The head of the cash box's queue lies on the level's main ground: customers walk there from
        // their start, past the pens' gates, and the cowboy pays them from there.
        const game::CashBoxController* box = game::CashBoxController::instance;
        if (const engine::SceneObject* head = box && !box->customerLineOrders.empty() ? box->customerLineOrders.front().get() : nullptr)
            wayOut_.setHome(head->transform().position());
    }
}

bool AutoplayBot::inVolume(const glm::vec3& at, const engine::SceneObject& goal) {
    const engine::BoxVolume* box = goal.getComponent<engine::BoxVolume>();
    if (!box) return false;
    const glm::vec3 local = goal.transform().inverseTransformPoint(at) - box->center;
    return std::abs(local.x) <= box->size.x * 0.5f && std::abs(local.z) <= box->size.z * 0.5f;
}

glm::vec3 AutoplayBot::aimAt(const glm::vec3& from, const engine::SceneObject& goal) const {
    // A pen takes the stack the moment the cowboy touches its volume, which reaches past its fence: aim
    // at the volume's near edge. Aimed at the middle, the walk leads in through the gate, and the
    // walkable ground inside the fence has no way back out.
    const engine::BoxVolume* box = goal.getComponent<game::DropAnimalPlaceTrigger>()
                                       ? goal.getComponent<engine::BoxVolume>()
                                       : nullptr;
    if (!box || !box->isTrigger) return goal.transform().position();
    const engine::Transform& t = goal.transform();
    glm::vec3 local = t.inverseTransformPoint(from);
    const glm::vec3 half = box->size * 0.5f;
    for (const int axis : {0, 2}) {
        const float rim = std::min(kIntoTheRim, half[axis]);
        local[axis] = std::clamp(local[axis], box->center[axis] - half[axis] + rim, box->center[axis] + half[axis] - rim);
    }
    local.y = 0.0f;
    return t.transformPoint(local);
}

glm::vec3 AutoplayBot::waypoint(const glm::vec3& from, engine::SceneObject& goal) {
    const glm::vec3 target = aimAt(from, goal);
    engine::NavWorld* nav = scene_.findSystem<engine::NavWorld>();
    if (!nav || !nav->built()) return target;
    if (routeGoal_.get() != &goal || --routeAge_ <= 0) {
        routeGoal_ = engine::ObjectRef(&goal);
        routeAge_ = 15;
        // A pen's rim lies just outside its fence, where the walkable ground is cut away: the walk is
        // planned to the nearest ground there, and only its last step aims at the rim itself.
        const std::optional<glm::vec3> ground = nav->sampleNearest(target, 2.0f);
        route_ = nav->pathCorners(from, ground ? *ground : target);
        const bool endsShort = route_.empty() || (ground && glm::distance(glm::vec2(route_.back().x, route_.back().z),
                                                                         glm::vec2(ground->x, ground->z)) > 1.0f);
        if (const std::optional<glm::vec3> out = wayOutFrom(from, endsShort)) route_ = {*out, *out};
    }
    // Out on open ground: the walk to the goal is planned afresh from there at once.
    if (exit_ && glm::distance(glm::vec2(from.x, from.z), glm::vec2(exit_->x, exit_->z)) < 0.5f) {
        routeAge_ = 0;
        return *exit_;
    }
    // The first corner not yet reached; the goal itself once the walk is done.
    while (!route_.empty() && glm::distance(glm::vec2(from.x, from.z), glm::vec2(route_.front().x, route_.front().z)) < 0.5f) {
        route_.erase(route_.begin());
    }
    return route_.size() > 1 ? route_.front() : target;
}

std::optional<glm::vec3> AutoplayBot::wayOutFrom(const glm::vec3& from, bool walkEndsShort) {
    // A walk that reaches its goal, or one that ends short from ground joined to the rest of the level
    // (the goal is cut off from everywhere, not from here), is walked as planned.
    if (!walkEndsShort || wayOut_.reachesHome(from)) {
        exit_.reset();
        exitsTried_.clear();
        exitLooks_ = 0;
        return std::nullopt;
    }
    // A way out walked for a few seconds without getting out (a turkey standing in the gate, a fence
    // the rays slipped past) is passed over at the next search; a search that found none waits as long.
    ++exitLooks_;
    if (exitLooks_ > kExitLooks) {
        if (exit_) exitsTried_.push_back(*exit_);
        exit_.reset();
        exitLooks_ = 0;
    }
    if (!exit_ && exitLooks_ == 1) {
        const engine::SceneObject* player = player_.get();
        const auto* body = player ? player->getComponent<engine::CapsuleMover>() : nullptr;
        exit_ = wayOut_.find(from, body ? body->radius : 0.5f, kWayOutReach, exitsTried_);
    }
    return exit_;
}

glm::vec2 AutoplayBot::steer(const glm::vec3& from, const glm::vec3& to) {
    glm::vec2 d(to.x - from.x, to.z - from.z);
    const float length = glm::length(d);
    if (length < 0.4f) return glm::vec2(0.0f);
    d /= length;
    if (sidestepFor_ > 0.0f) {
        // Along the obstacle: a quarter turn from the wanted way, then try straight again.
        d = glm::vec2(-d.y, d.x) * sidestepSign_;
    }
    // The stick's mapping: right walks +z, up walks −x.
    return {d.y, -d.x};
}

void AutoplayBot::observe() {
    lookAround();
    count();
    rider_.observe();
    countMoney();
    countShopping();
    countAuction();
    sheriff_.observe();
}

void AutoplayBot::step() {
    levelEnd_.step(scene_.clock().unscaledDeltaTime());
    lookAround();
    count();
    rider_.observe();
    countMoney();
    countShopping();
    countAuction();
    sheriff_.observe();
    engine::SceneObject* player = player_.get();
    engine::Joystick* stick = stick_.get();
    if (!player || !stick) return;
    const float dt = scene_.clock().deltaTime() > 0.0f ? scene_.clock().deltaTime() : 1.0f / 60.0f;
    const glm::vec3 at = player->transform().position();
    const game::UIManager* ui = game::UIManager::Instance;

    const game::PlayerStackController* stack = game::PlayerStackController::Instance;
    engine::SceneObject* goal = nullptr;
    // An animal with no pen or ring to go to is no load: it must not keep the bot from shopping.
    const bool carrying = stack && carriesLoad();
    // Empty-handed (just back from a pen) the shop comes first: the line, then the pile; a long line is
    // worth the walk even with animals on the back.
    const game::CashBoxController* box = game::CashBoxController::instance;
    const bool longLine = box && box->customerOnTheLine.size() >= 4;
    // Spending comes first when a zone of the chain is affordable (a player buys the moment he can),
    // then the line and the pile, then the upgrade pad.
    // A golden animal goes to the ring at once, and the ring's pile is waited for and picked up.
    // Held in one spot short of the goal for long (a line of customers across the way to a pen, which
    // only the cashier moves on), the load waits: the shop is served as with empty hands.
    if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(anchor_.x, anchor_.z)) > kSpotRadius) {
        anchor_ = at;
        inSpotFor_ = 0.0f;
    } else {
        inSpotFor_ += dt;
    }
    const bool held = inSpotFor_ > kHeldTime;
    if (held) delivering_ = false;
    engine::SceneObject* selling = chooseAuction(dt);
    if (!selling && (!carrying || held) && shopping_) selling = chooseZone(at);
    if (!selling && (!carrying || longLine || held)) selling = chooseSelling(at);
    if (!selling && !carrying && shopping_) selling = chooseUpgrade(at);
    // Off the horse with a load, pen it all before catching more (unless what is left has nowhere to go).
    const bool unloading = rider_.unloading() && chooseDelivery();
    // A full stack is delivered whole: the pen takes one animal at a time, and going back to catching
    // as soon as there is room would keep animals on the back for good, and with them the hands that
    // the cashier, the pile and the zones wait for.
    if (!carrying) delivering_ = false;
    else if (stack->isFull()) delivering_ = true;
    engine::SceneObject* animal =
        (selling || (stack && stack->isFull()) || unloading || delivering_) ? nullptr : chooseAnimal(at);
    // Riding: empty-handed on foot, mount the horse when it stands ready; on it, catch as on foot and
    // with a load ride into the dismount zone rather than into a pen.
    const bool riding = rider_.riding();
    // Only empty hands mount: a golden animal from the cave with the ring still shut rides on the back
    // for good, and with it the horse stands still however long he walks into it.
    const bool emptyHanded = stack && stack->itemsOnPlayer.empty();
    engine::SceneObject* horse = (selling || carrying || riding || !emptyHanded) ? nullptr : rider_.horseToMount();
    // With the sheriff's star the mission leads (the lasso stays idle until the cave is entered), and
    // inside the cave it is all there is.
    if (engine::SceneObject* mission = sheriff_.goal(at, carrying)) {
        goal = mission;
    } else if (selling) {
        goal = selling;
    } else if (horse) {
        goal = horse;
    } else if (riding && carrying && (!animal || stack->isFull() || rider_.gettingOff(*player))) {
        goal = rider_.dismountZone(at);
    } else if (!animal && carrying) {
        goal = chooseDelivery();
    } else {
        goal = animal;
    }
    journal_.note({scene_.clock().time(), at, goal ? goal->name() : std::string(), goal ? goalKind(*goal) : "",
                   goal ? goal->transform().position() : at, ui ? ui->inGameScore : 0.0f, cheapest_, zonesBought()});
    if (!goal) {
        stick->setExternalAxes(0.0f, 0.0f, engine::AxisSource::Bot);
        return;
    }

    // A zone crossed earlier with too little money stops draining and waits for the player to step off
    // and on again; a player standing on it with the money to pay would see it stand still and do that.
    if (selling && selling == zone_.get()) {
        const int remaining = zoneRemaining_;
        const bool onIt = glm::distance(glm::vec2(at.x, at.z), glm::vec2(selling->transform().position().x,
                                                                          selling->transform().position().z)) < 1.5f;
        if (onIt && remaining == zoneRemainingSeen_) {
            zoneStillFor_ += dt;
        } else {
            zoneStillFor_ = 0.0f;
            zoneRemainingSeen_ = remaining;
        }
        if (zoneStillFor_ > kZoneStillTime) {
            zoneStillFor_ = 0.0f;
            stepOffFor_ = kStepOffTime;
        }
    } else {
        zoneStillFor_ = 0.0f;
    }
    // A pen touched with empty hands (at the end of a drop) stays shut until the player steps out and
    // in again: standing in it with a load that it does not take, step out.
    const auto* pen = goal->getComponent<game::DropAnimalPlaceTrigger>();
    const std::size_t carried = stack ? stack->itemsOnPlayer.size() : 0;
    if (pen && carried > 0 && carried == carriedSeen_ && inVolume(at, *goal)) {
        penStillFor_ += dt;
        if (penStillFor_ > kZoneStillTime) {
            penStillFor_ = 0.0f;
            stepOffFor_ = kStepOffTime;
        }
    } else {
        penStillFor_ = 0.0f;
    }
    carriedSeen_ = carried;
    if (stepOffFor_ > 0.0f) {
        stepOffFor_ -= dt;
        glm::vec3 away = at - goal->transform().position();
        away.y = 0.0f;
        if (glm::length(away) < 0.1f) away = glm::vec3(1.0f, 0.0f, 0.0f);
        const glm::vec2 axes = steer(at, at + glm::normalize(away) * 5.0f);
        stick->setExternalAxes(axes.x, axes.y, engine::AxisSource::Bot);
        return;
    }

    // Blocked by a fence or a wall: step aside for a moment, alternating sides.
    const float moved = glm::length(glm::vec2(at.x - lastPosition_.x, at.z - lastPosition_.z));
    lastPosition_ = at;
    if (sidestepFor_ > 0.0f) {
        sidestepFor_ -= dt;
    } else if (moved / dt < kStuckSpeed && glm::distance(at, aimAt(at, *goal)) > 1.5f) {
        stuckFor_ += dt;
        if (stuckFor_ > kStuckTime) {
            // Each step aside in a row is longer, so a corner that turns back both short steps is left.
            stuckFor_ = 0.0f;
            sidestepFor_ = kSidestepTime * static_cast<float>(std::min(1 + sidestepsInARow_++, 6));
            sidestepSign_ = -sidestepSign_;
            freeFor_ = 0.0f;
        }
    } else {
        stuckFor_ = 0.0f;
        freeFor_ += dt;
        if (freeFor_ > 2.0f) sidestepsInARow_ = 0;
    }
    const glm::vec3 next = waypoint(at, *goal);
    glm::vec2 axes = steer(at, next);
    // A step aside by a pen's gate (a customer in the way on the path between two pens) must not take
    // him in through it: the other side, or else straight on. (Straight on, the fence stops him: the
    // walk is planned round pens, and a pen's goal point lies outside its fence.)
    const auto entersAPen = [&](const glm::vec2& stick) {
        const glm::vec3 ahead = at + glm::vec3(-stick.y, 0.0f, stick.x) * kLookAhead;
        return glm::length(stick) > 0.0f && insideAFence(ahead) && !insideAFence(at);
    };
    if (entersAPen(axes) && sidestepFor_ > 0.0f) {
        sidestepSign_ = -sidestepSign_;
        axes = steer(at, next);
        if (entersAPen(axes)) {
            sidestepFor_ = 0.0f;
            axes = steer(at, next);
        }
    }
    stick->setExternalAxes(axes.x, axes.y, engine::AxisSource::Bot);
}

bool AutoplayBot::insideAFence(const glm::vec3& at) const {
    for (const auto& ref : pens_) {
        const game::DropAnimalPlaceTrigger* pen = ref.get();
        const engine::BoxVolume* box = pen && pen->isActiveAndEnabled() ? pen->object().getComponent<engine::BoxVolume>() : nullptr;
        if (!box) continue;
        const glm::vec3 local = pen->transform().inverseTransformPoint(at) - box->center;
        if (std::abs(local.x) < box->size.x * 0.5f - kPenRim && std::abs(local.z) < box->size.z * 0.5f - kPenRim) return true;
    }
    return false;
}

nlohmann::json AutoplayBot::report() const {
    nlohmann::json caught = nlohmann::json::object(), penned = nlohmann::json::object();
    for (const auto& [kind, n] : caughtByKind_) caught[kindName(kind)] = n;
    for (const auto& [kind, n] : pennedByKind_) penned[kindName(kind)] = n;
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelPlayed& l : levels_) levels.push_back({{"scene", l.scene}, {"seconds", l.seconds}, {"zonesBought", l.zonesBought}});
    return {{"caught", caught},
            {"penned", penned},
            {"mostCarried", mostCarried_},
            {"capacity", capacity_},
            {"moneyEarned", earned_},
            {"moneySpent", moneySpent()},
            {"coinsCollected", coinsCollected()},
            {"customersServed", served_},
            {"moneyObjectsMade", moneyObjectsMade()},
            {"zonesBought", zonesBought()},
            {"upgradesBought", upgrades_},
            {"goldenSold", goldenSold()},
            {"auctionMoney", auctionMoney()},
            {"outlawsHandedIn", sheriff_.outlawsHandedIn()},
            {"starsEarned", sheriff_.starsEarned()},
            {"caveVisits", sheriff_.caveVisits()},
            {"caveAnimalsSold", sheriff_.caveAnimalsSold()},
            {"journal", journal_.report()},
            {"mounts", rider_.mounts()},
            {"dismounts", rider_.dismounts()},
            {"levelsCompleted", levelEnd_.levelsCompleted()},
            {"multiplierPaid", levelEnd_.multiplierPaid()},
            {"factorsPaid", levelEnd_.factorsPaid()},
            {"levels", levels}};
}

int AutoplayBot::caughtTotal() const { return total(caughtByKind_); }

int AutoplayBot::pennedTotal() const { return total(pennedByKind_); }

}  // namespace app
