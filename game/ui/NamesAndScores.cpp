/*
 * Puts ready-made texts into a leaderboard row's labels.
 */
#include "game/ui/NamesAndScores.h"

#include "engine/scene/SceneObject.h"

namespace game {

void NamesAndScores::describe(engine::FieldVisitor& v) {
    v.field("rank", rank);
    v.field("score", score);
    v.field("name", name);
    v.field("countryImage", countryImage);
}

// A label that is not set is skipped and the others are still filled; the flag is left as it was.
void NamesAndScores::Show(const std::string& rankText, const std::string& nameText, const std::string& scoreText) {
    if (engine::Label* l = rank.get()) l->text = rankText;
    if (engine::Label* l = name.get()) l->text = nameText;
    if (engine::Label* l = score.get()) l->text = scoreText;
}

}  // namespace game
