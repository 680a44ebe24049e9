/*
 * Gathers the level's buy zones once at start, then compares the saved purchases with that list on
 * each tick. When all are bought, a delayed call hands the completion to UIManager, while the same
 * tick keeps the HUD current. Two flags guard the trigger: wonAtLoad_ is settled in onStart, and
 * completing_ is set by the tick or by LevelCompletedEvent.
 */
#include "game/shop/LevelGoal.h"

#include <algorithm>
#include <type_traits>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/shop/BuyAnywhereTrigger.h"
#include "game/shop/BuyAuctionAreae.h"
#include "game/shop/BuyExpandArea.h"
#include "game/ui/GoalProgressHud.h"
#include "game/ui/UIManager.h"

namespace game {

LevelGoal* LevelGoal::instance = nullptr;

namespace {

bool isBought(const std::string& saveName) { return SavedProgress::has(SaveKeys::buyZone(saveName)); }

}  // namespace

void LevelGoal::describe(engine::FieldVisitor& v) {
    v.field("notCounted", notCounted);
    v.field("completeDelay", completeDelay);
}

void LevelGoal::onCreate() { instance = this; }

void LevelGoal::onEnable() { Events::LevelCompletedEvent.add(this, &LevelGoal::CompletedElsewise); }

void LevelGoal::CompletedElsewise() { completing_ = true; }

void LevelGoal::onDestroy() {
    if (instance == this) instance = nullptr;
}

void LevelGoal::onStart() {
    // Zones are counted once the whole level stands; the switched-off ones (locked, behind the wall)
    // count too.
    auto left = [&](const engine::SceneObject& o) {
        return std::any_of(notCounted.begin(), notCounted.end(), [&](const engine::ObjectRef& r) { return r.get() == &o; });
    };
    auto gather = [&](auto* kindTag) {
        using Kind = std::remove_pointer_t<decltype(kindTag)>;
        // saveName and price point into the zone's own component, so price changes show here
        // without a new search, but the object must be checked before either is read.
        for (Kind* z : scene().findComponents<Kind>(true))
            if (!left(z->object())) zones_.push_back({z->object().ref(), &z->saveName, &z->MoneyForBuy});
    };
    // The null pointer only carries the type to search for; it is never dereferenced.
    gather(static_cast<BuyAnywhereTrigger*>(nullptr));
    gather(static_cast<BuyAuctionAreae*>(nullptr));
    gather(static_cast<BuyExpandArea*>(nullptr));
    // Met reads zones_, so this has to follow the gathering.
    wonAtLoad_ = Met();
    FeedHud();
}

int LevelGoal::Bought() const {
    return static_cast<int>(std::count_if(zones_.begin(), zones_.end(), [](const Zone& z) {
        return z.object.get() && isBought(*z.saveName);
    }));
}

int LevelGoal::NextPrice() const {
    // Here -1 means no price yet: prices 300, 120, 500 give 300, then 120, and 500 changes
    // nothing.
    int cheapest = -1;
    for (const Zone& z : zones_) {
        const engine::SceneObject* o = z.object.get();
        if (!o || !o->activeInHierarchy() || isBought(*z.saveName)) continue;
        if (cheapest < 0 || *z.price < cheapest) cheapest = *z.price;
    }
    return cheapest;
}

void LevelGoal::onTick(float) {
    if (!completing_ && !wonAtLoad_ && Met()) {
        // Set before the delay starts, or each tick during it would schedule another Complete.
        completing_ = true;
        callLater(&LevelGoal::Complete, completeDelay);
    }
    FeedHud();
}

void LevelGoal::onDisable() {
    Events::LevelCompletedEvent.remove(this, &LevelGoal::CompletedElsewise);
    if (GoalProgressHud* hud = GoalProgressHud::Instance) hud->Hide();
}

void LevelGoal::Complete() {
    if (UIManager* ui = UIManager::Instance) ui->LevelCompleted();
}

void LevelGoal::FeedHud() const {
    if (GoalProgressHud* hud = GoalProgressHud::Instance) hud->Show(Bought(), Total(), NextPrice(), wonAtLoad_);
}

}  // namespace game
