#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace game {

// One per level: names the level's tune, which loops under the effects while the level stands, and
// plays the sounds of the moments the event hub and the interface announce (a level up, button
// presses).
class LevelSound : public engine::Component {
public:
    std::string music;  // the tune of the bank this level plays ("musicRanch"); "" for none

    void describe(engine::FieldVisitor& v) override;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void LevelUpgraded();
    void ButtonClicked(engine::Button& button);
};

}  // namespace game
