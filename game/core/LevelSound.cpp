#include "game/core/LevelSound.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Events.h"
#include "game/core/SoundCues.h"

namespace game {

void LevelSound::describe(engine::FieldVisitor& v) { v.field("music", music); }

void LevelSound::onEnable() {
    scene().system<engine::Audio>().setMusic(music);
    Events::OnLevelUpgraded.add(this, &LevelSound::LevelUpgraded);
    scene().system<engine::UiSystem>().buttonClicked.add(this, &LevelSound::ButtonClicked);
}

void LevelSound::onDisable() {
    Events::OnLevelUpgraded.remove(this, &LevelSound::LevelUpgraded);
    if (engine::UiSystem* ui = scene().findSystem<engine::UiSystem>()) ui->buttonClicked.remove(this, &LevelSound::ButtonClicked);
    // The tune stays until the next level names its own, so a load does not gap it twice.
}

void LevelSound::LevelUpgraded() { SoundCues::play(scene(), "levelUp"); }

void LevelSound::ButtonClicked(engine::Button&) { SoundCues::play(scene(), "button", 0.6f); }

}  // namespace game
