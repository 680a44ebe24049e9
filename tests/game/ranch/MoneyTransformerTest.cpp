// The money event's path: ten interface pieces over a world position, each adding a tenth of the amount
// as it reaches the HUD money text.

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "MoneyWorld.h"
#include "game/core/Events.h"
#include "game/ranch/MoneyTransformer.h"

using namespace moneytest;
using game::MoneyTransformer;

namespace {

// Raises the money event over a world point and follows the pieces it makes to the HUD text. The
// pieces appear within the raise itself, as children of the text, and each adds its share to the
// score on arrival. The test watches the score frame by frame to recover the size and time of
// every share, then looks at the pieces left behind. Both kinds of piece go through the same
// steps, each with a transformer of its own that is destroyed at the end of its pass.
class MoneyTransformerTest : public MoneyWorld {
protected:
    MoneyTransformer& makeTransformer(bool coins) {
        scene.beginBatch();
        SceneObject& o = scene.createObject("MoneyTransformer", &ui->object());
        auto& t = o.addComponent<MoneyTransformer>();
        t.money2D = templateAt("templates/ui/money2d.json");
        t.coin2D = templateAt("templates/ui/coin2d.json");
        t.scaleOfCoinOrMoney = glm::vec3(0.8f);
        t.isCoin = coins;
        scene.endBatch();
        return t;
    }
    // Pieces that are switched off are still children and are still counted. The name keeps one
    // pass's pieces apart from those the other may have left under the same text.
    std::vector<SceneObject*> piecesNamed(const std::string& name) {
        std::vector<SceneObject*> out;
        for (std::size_t i = 0; i < hudScore->transform().childCount(); ++i)
            if (SceneObject& c = hudScore->transform().child(i).object(); c.name() == name) out.push_back(&c);
        return out;
    }
};

TEST_F(MoneyTransformerTest, ThirtyFiveComesAsTenShares) {
    struct Case {
        bool isCoin;
        const char* piece;
    };
    const Case cases[] = {{true, "Coin2D"}, {false, "Money2D"}};
    const glm::vec3 where = kPilePosition + glm::vec3(0, 1, 0);
    Camera* camera = Camera::main(scene);
    const glm::vec2 centre(camera->worldToScreen(where));
    float reach = 0.0f;  // how far on the screen the spread of 0.2 either way can go
    // The farthest of the four corners bounds the spread. Perspective makes their pixel distances
    // differ, so no single corner is assumed to be the worst.
    for (float dx : {-0.2f, 0.2f})
        for (float dy : {-0.2f, 0.2f})
            reach = std::max(reach, glm::distance(glm::vec2(camera->worldToScreen(where + glm::vec3(dx, dy, 0))), centre));

    for (const Case& c : cases) {
        MoneyTransformer& transformer = makeTransformer(c.isCoin);
        frames(1);
        const float before = ui->inGameScore;
        const int buzzesBefore = buzzes();
        game::Events::SpawnMoneyEvent.raise(where, 35.0f);
        const double raised = now();
        // Plain pointers can be held through the whole pass because arriving pieces are switched
        // off, not destroyed.
        const std::vector<SceneObject*> pieces = piecesNamed(c.piece);
        ASSERT_EQ(pieces.size(), 10u) << c.piece;
        for (SceneObject* p : pieces) {
            EXPECT_LE(glm::distance(p->getComponent<RectLayout>()->pivotPixel(), centre), reach * 1.05f + 0.5f);
            EXPECT_FLOAT_EQ(p->transform().localScale().x, 0.8f);
        }

        std::vector<float> changes;
        std::vector<double> times;
        float last = ui->inGameScore;
        for (int f = 0; f < 150; ++f) {
            frames(1);
            // Arrivals are 0.05 s apart, five frames of 0.01 s, so each change seen here is one
            // piece and two shares do not merge into one.
            if (ui->inGameScore != last) {
                changes.push_back(ui->inGameScore - last);
                times.push_back(now() - raised);
                last = ui->inGameScore;
                EXPECT_FLOAT_EQ(store->getFloat("Score", -1.0f), ui->inGameScore);
            }
        }
        ASSERT_EQ(changes.size(), 10u) << c.piece;
        for (float share : changes) EXPECT_FLOAT_EQ(share, 3.5f);
        EXPECT_FLOAT_EQ(ui->inGameScore - before, 35.0f);
        EXPECT_NEAR(times.front(), 0.4, 2 * kDt + 1e-6);
        // Nine gaps follow the first arrival: 0.4 + 0.45 = 0.85 s, well inside the 150 frames
        // watched.
        EXPECT_NEAR(times.back(), 0.4 + 9 * 0.05, 3 * kDt + 1e-6) << "sent 0.05 s apart";
        EXPECT_EQ(buzzes() - buzzesBefore, 10);
        EXPECT_EQ(scene.system<engine::Vibration>().lastMilliseconds(), 5);
        const glm::vec2 target = hudScore->object().getComponent<RectLayout>()->pivotPixel();
        for (SceneObject* p : pieces) {
            EXPECT_FALSE(p->activeSelf()) << "they stay behind, switched off";
            EXPECT_NEAR(glm::distance(p->getComponent<RectLayout>()->pivotPixel(), target), 0.0f, 0.5f);
            EXPECT_FLOAT_EQ(p->transform().localScale().y, 0.4f) << "half of its x scale on every axis";
        }

        // Switched off, it no longer hears the event.
        transformer.setEnabled(false);
        game::Events::SpawnMoneyEvent.raise(where, 35.0f);
        run(1.5f);
        EXPECT_FLOAT_EQ(ui->inGameScore - before, 35.0f);
        // Still ten: the second raise made no new pieces, besides leaving the score as it was.
        EXPECT_EQ(piecesNamed(c.piece).size(), 10u);
        scene.destroy(transformer.object());
        frames(1);
    }
}

}  // namespace
