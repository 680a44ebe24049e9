#include "game/ranch/MoneyManager.h"

#include <algorithm>

#include "engine/scene/Angles.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/TimedStep.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Helper.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/ranch/MoneyAnimation.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

constexpr float kLayInterval = 0.1f;    // between two money objects of one payment
constexpr float kFlightTime = 0.3f;     // one money object's arc onto its slot
constexpr float kCoinInterval = 0.005f;  // between two interface coins; in practice one per frame
constexpr float kPileDestroyDelay = 0.3f;
constexpr int kFixedPileCoins = 25;

// The HUD text coins fly to, when there is an interface layer to credit them.
engine::SceneObject* hudMoneyText() {
    UIManager* ui = UIManager::Instance;
    if (!ui) return nullptr;
    engine::Label* label = ui->hudScore.get();
    return label ? &label->object() : nullptr;
}

}  // namespace

void MoneyManager::describe(engine::FieldVisitor& v) {
    v.field("moneyAmount", moneyAmount);
    v.field("_moneyPrefab", _moneyPrefab);
    v.field("_moneyUIPrefab", _moneyUIPrefab);
    v.field("dropPoint", dropPoint);
    v.field("isCase", isCase);
}

void MoneyManager::onCreate() {
    cam = engine::Camera::main(scene());
    if (engine::SceneObject* cursor = dropPoint.get()) {
        dropPointPosition = cursor->transform().position();
        dropPointPositionStart = dropPointPosition;
    }
}

void MoneyManager::DropPointHandle() {
    engine::SceneObject* cursor = dropPoint.get();
    if (!cursor) return;
    engine::Transform& t = cursor->transform();
    glm::vec3 p = t.localPosition();
    if (line < 2) {
        line += 1;
        p.z += kRowStep;
    } else if (column < 4) {
        column += 1;
        p.x += kColumnStep;
        p.z -= static_cast<float>(line) * kRowStep;
        line = 0;
    } else {
        p.x -= static_cast<float>(column) * kColumnStep;
        p.y += kLayerStep;
        p.z -= static_cast<float>(line) * kRowStep;
        line = 0;
        column = 0;
    }
    t.setLocalPosition(p);
}

engine::Routine MoneyManager::MoneyEarned(engine::ObjectRef spawnPoint, int moneyAmountPerAnimal) {
    // The count is fixed here: a second payment that starts meanwhile may change moneyAmount.
    int count = moneyAmount;
    if (!isCase) {
        count = moneyAmountPerAnimal;
        moneyAmount = moneyAmountPerAnimal;
    }
    // A paid customer walks off and is destroyed near the exit long before a big payment is laid; the
    // rest of it keeps coming from where he was last seen rather than being lost.
    glm::vec3 from = transform().position();
    for (int i = 0; i < count; ++i) {
        if (engine::SceneObject* spawn = spawnPoint.get()) from = spawn->transform().position();
        engine::SceneObject* cursor = dropPoint.get();
        engine::SceneObject* item = cursor ? scene().instantiate(_moneyPrefab, from) : nullptr;
        if (!item) co_return;  // no template or no cursor: nothing can be laid
        const glm::vec3 start = item->transform().position();
        const glm::vec3 end = cursor->transform().position();
        const glm::vec3 centre = Helper::RisingArcCentre(start, end);
        DropPointHandle();
        item->setParent(&object(), true);
        startRoutine(MoneyPrefabCreated(item, centre, start - centre, end - centre));
        co_await engine::seconds(kLayInterval);
    }
}

engine::Routine MoneyManager::MoneyPrefabCreated(engine::ObjectRef item, glm::vec3 centerPoint,
                                                 glm::vec3 startRelCenter, glm::vec3 endRelCenter) {
    engine::SceneObject* o = item.get();
    if (!o) co_return;
    const float r0 = o->transform().localEulerAngles().y;
    moneys.push_back(item);
    // Collected and gone before it landed: the flight ends with it.
    co_await engine::timedStep(engine::whileAlive(item), kFlightTime, [&](float t) {
        item->transform().setPosition(centerPoint + engine::angles::slerpVector(startRelCenter, endRelCenter, t));
        // A fresh draw every frame: the bundles settle at slightly different angles.
        const float k = static_cast<float>(scene().random().range(85, 95));
        item->transform().setLocalEulerAngles(glm::vec3(0.0f, r0 + (k - r0) * t, 0.0f));
    });
}

void MoneyManager::onTriggerStay(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG) || moneys.empty() || isMoneyTaken) return;
    // Without the HUD nothing could credit the coins: the pile waits instead of vanishing unpaid.
    if (!hudMoneyText() || _moneyUIPrefab.empty()) return;
    isMoneyTaken = true;
    if (TutorialController* tutorial = TutorialController::instance)
        TutorialController::SetOn(tutorial->LR_CashboxShow, false);
    startRoutine(isCase ? Touched() : TouchedCase());
}

void MoneyManager::ResetDropPoint() {
    if (engine::SceneObject* cursor = dropPoint.get()) cursor->transform().setPosition(dropPointPositionStart);
    dropPointPosition = dropPointPositionStart;
    line = 0;
    column = 0;
}

glm::vec2 MoneyManager::ScreenPixel(const glm::vec3& world) {
    // The camera may not have been running yet when the pile was built with its level.
    if (!cam) cam = engine::Camera::main(scene());
    engine::Camera* camera = cam.get();
    if (!camera) return glm::vec2(0.0f);
    const glm::vec3 screen = camera->worldToScreen(world);
    return glm::vec2(screen.x, screen.y);
}

engine::SceneObject* MoneyManager::MakeCoin(const glm::vec2& pixel) {
    engine::SceneObject* hud = hudMoneyText();
    if (!hud) return nullptr;
    engine::SceneObject* coin =
        scene().instantiate(_moneyUIPrefab, hud->transform().position(), glm::quat(1, 0, 0, 0), hud->transform().parent());
    if (!coin) return nullptr;
    if (auto* rect = coin->getComponent<engine::RectLayout>()) rect->placePivotAtPixel(pixel);
    return coin;
}

engine::Routine MoneyManager::TouchedCase() {
    ResetDropPoint();
    if (!SavedProgress::has(SaveKeys::cashbox_tut2)) {
        SavedProgress::mark(SaveKeys::cashbox_tut2);
        if (TutorialController* tutorial = TutorialController::instance) {
            TutorialController::SetOn(tutorial->LR_CashboxShow, false);
            TutorialController::SetOn(tutorial->LR_turkeyBase, true);
        }
    }
    std::vector<engine::ObjectRef> taken = moneys;
    std::vector<glm::vec2> pixels;
    pixels.reserve(taken.size());
    for (const engine::ObjectRef& money : taken) {
        const engine::SceneObject* m = money.get();
        pixels.push_back(ScreenPixel(m ? m->transform().position() : transform().position()));
    }
    // Money still landing from now on belongs to the next pile.
    moneys.clear();
    for (std::size_t i = taken.size(); i-- > 0;) {
        engine::SceneObject* coin = MakeCoin(pixels[i]);
        if (engine::SceneObject* money = taken[i].get()) scene().destroy(*money, kPileDestroyDelay);
        const engine::ObjectRef coinRef(coin);
        co_await engine::seconds(kCoinInterval);
        if (engine::SceneObject* c = coinRef.get()) c->addComponent<MoneyAnimation>();
    }
    isMoneyTaken = false;
    taken.clear();
}

engine::Routine MoneyManager::Touched() {
    ResetDropPoint();
    glm::vec3 around = transform().position();
    if (!moneys.empty())
        if (const engine::SceneObject* first = moneys.front().get()) around = first->transform().position();
    std::vector<glm::vec2> pixels;
    pixels.reserve(kFixedPileCoins);
    for (int i = 0; i < kFixedPileCoins; ++i) {
        const float dx = static_cast<float>(scene().random().range(-3, 3));
        const float dy = static_cast<float>(scene().random().range(-3, 3));
        pixels.push_back(ScreenPixel(around + glm::vec3(dx, dy, 0.0f)));
    }
    for (int i = kFixedPileCoins; i-- > 0;) {
        const engine::ObjectRef coin(MakeCoin(pixels[static_cast<std::size_t>(i)]));
        co_await engine::seconds(kCoinInterval);
        if (engine::SceneObject* c = coin.get()) c->addComponent<MoneyAnimation>();
    }
    for (const engine::ObjectRef& money : moneys)
        if (engine::SceneObject* m = money.get()) scene().destroy(*m);
    moneys.clear();
    isMoneyTaken = false;
}

}  // namespace game
