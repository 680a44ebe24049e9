#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"

namespace game {

// In the interface layer: hears SpawnMoneyEvent and turns a world position and an amount into ten
// interface coins (or notes) over that spot, which fly to the HUD money text, each adding a tenth.
class MoneyTransformer : public engine::Component {
public:
    engine::TemplateRef money2D;               // an interface note
    engine::TemplateRef coin2D;                // an interface coin
    glm::vec3 scaleOfCoinOrMoney{1.0f};        // local scale given to each one made
    bool isCoin = false;                       // coins rather than notes
    engine::TemplateRef objectToSpawn;         // coin2D or money2D, chosen when created

    void describe(engine::FieldVisitor& v) override;

    // Handler of SpawnMoneyEvent: ten objects over `position` on the screen, then SendMoneys with them.
    void SpawnMoney(glm::vec3 position, float moneyCount);
    // Flies each object to the HUD money text, 0.05 s apart; each adds moneyCount / their number.
    engine::Routine SendMoneys(std::vector<engine::ObjectRef> moneys, float moneyCount);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
