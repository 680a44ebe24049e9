#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

// One row of the leaderboard: the place, the score, the name and the flag it shows.
class NamesAndScores : public engine::Component {
public:
    engine::Ref<engine::Label> rank;          // "#" and the place
    engine::Ref<engine::Label> score;         // the score
    engine::Ref<engine::Label> name;          // who
    engine::Ref<engine::Image> countryImage;  // the flag

    void describe(engine::FieldVisitor& v) override;

    // Fills the three texts.
    void Show(const std::string& rankText, const std::string& nameText, const std::string& scoreText);
};

}  // namespace game
