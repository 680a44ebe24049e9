/*
 * Turns a money event into pieces that start over a screen point, fly to the HUD money text and
 * are counted in as they land. The handler is attached while the component is enabled; it makes
 * the pieces together and hands them to a routine that launches them one by one. Each share is
 * credited when its tween completes, so the counter climbs in steps.
 */
#include "game/ranch/MoneyTransformer.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/ui/UIManager.h"
#include "game/ui/Vibration.h"

namespace game {

namespace {

constexpr int kPieces = 10;
constexpr float kSpread = 0.2f;        // world units either way around the given position
constexpr float kFlyTime = 0.4f;
constexpr float kSendInterval = 0.05f;

engine::Label* hudMoneyText() {
    UIManager* ui = UIManager::Instance;
    return ui ? ui->hudScore.get() : nullptr;
}

}  // namespace

void MoneyTransformer::describe(engine::FieldVisitor& v) {
    v.field("money2D", money2D);
    v.field("coin2D", coin2D);
    v.field("scaleOfCoinOrMoney", scaleOfCoinOrMoney);
    v.field("isCoin", isCoin);
}

void MoneyTransformer::onCreate() { objectToSpawn = isCoin ? coin2D : money2D; }

void MoneyTransformer::onEnable() { Events::SpawnMoneyEvent.add(this, &MoneyTransformer::SpawnMoney); }

void MoneyTransformer::onDisable() { Events::SpawnMoneyEvent.remove(this, &MoneyTransformer::SpawnMoney); }

void MoneyTransformer::SpawnMoney(glm::vec3 position, float moneyCount) {
    engine::Label* hud = hudMoneyText();
    if (!hud) return;  // no HUD to fly to, nothing to credit
    engine::Camera* camera = engine::Camera::main(scene());
    engine::Transform& hudTransform = hud->transform();
    std::vector<engine::ObjectRef> made;
    for (int i = 0; i < kPieces; ++i) {
        // The offset is applied in world space, before projection: a position.x of 3 gives pieces
        // between 2.8 and 3.2. With no camera the start pixel is (0, 0).
        const float dx = scene().random().range(-kSpread, kSpread);
        const float dy = scene().random().range(-kSpread, kSpread);
        const glm::vec3 screen = camera ? camera->worldToScreen(glm::vec3(position.x + dx, position.y + dy, position.z))
                                        : glm::vec3(0.0f);
        engine::SceneObject* piece =
            scene().instantiate(objectToSpawn, hudTransform.position(), hudTransform.rotation(), &hudTransform);
        // A piece that could not be made stays out of the list, so the others carry its part of
        // the money.
        if (!piece) continue;
        if (auto* rect = piece->getComponent<engine::RectLayout>()) rect->placePivotAtPixel(glm::vec2(screen));
        piece->transform().setLocalScale(scaleOfCoinOrMoney);
        made.push_back(piece);
    }
    startRoutine(SendMoneys(std::move(made), moneyCount));
}

engine::Routine MoneyTransformer::SendMoneys(std::vector<engine::ObjectRef> moneys, float moneyCount) {
    if (moneys.empty()) co_return;
    // The check above keeps the divisor from being zero. An amount of 50 is 5 each over ten
    // pieces, or 6.25 each over eight.
    const float share = moneyCount / static_cast<float>(moneys.size());
    engine::TweenRunner& tweens = engine::TweenRunner::of(scene());
    for (const engine::ObjectRef& money : moneys) {
        engine::SceneObject* piece = money.get();
        // Looked up again for each piece, since the HUD may go during a wait. A non-null label
        // also means UIManager::Instance is set for the call below.
        engine::Label* hud = hudMoneyText();
        if (piece && hud) {
            glm::vec2 end(0.0f);
            UIManager::Instance->CoinLandingPixel(&hud->object(), end);
            // Captured by value, because the tween's functions still run after this loop step
            // ends: a flight takes 0.4 s and the next piece leaves after 0.05 s, so about eight
            // are in the air together.
            const engine::Ref<engine::RectLayout> rect(piece->getComponent<engine::RectLayout>());
            // One in-out flash trip: it starts and lands softly and ends on the counter's coin.
            tweens
                .to(
                    piece, [rect] { return rect ? rect->pivotPixel() : glm::vec2(0.0f); },
                    [rect](const glm::vec2& p) {
                        if (engine::RectLayout* r = rect.get()) r->placePivotAtPixel(p);
                    },
                    end, kFlyTime)
                .ease(engine::Easing::flash(1))
                .onComplete([money, share] {
                    if (UIManager* ui = UIManager::Instance) ui->ScoreAdd(share);
                    Vibration::Vibrate(5);
                    if (engine::SceneObject* p = money.get()) p->setActive(false);
                });
            tweens.scaleTo(piece, piece->transform().localScale().x * 0.5f, kFlyTime);
        }
        co_await engine::seconds(kSendInterval);
    }
}

}  // namespace game
