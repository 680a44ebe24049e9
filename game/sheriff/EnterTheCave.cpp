#include "game/sheriff/EnterTheCave.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/TagManager.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/TutorialController.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
constexpr float kIntoTheDark = 0.2f;     // the fade is black by then: the move is not seen
constexpr float kHudStarGoes = 0.2f;     // the HUD star outlives the step inside by a moment
// The cave animal's place is fixed: the cave is laid out around it.
const glm::vec3 kCaveAnimalAt{-122.6f, 0.0f, 16.0f};

void setMovement(engine::SceneObject& player, bool on) {
    if (auto* movement = player.getComponentInParent<PlayerMovement>()) movement->setEnabled(on);
}
}  // namespace

void EnterTheCave::describe(engine::FieldVisitor& v) {
    v.field("caveEntry", caveEntry);
    v.field("sherifStarChecker", sherifStarChecker);
    v.field("animalsInCave", animalsInCave);
    v.field("animalInTheCavePrefab", animalInTheCavePrefab);
}

void EnterTheCave::onTriggerEnter(engine::Volume& other) { startRoutine(Enter(other.object().ref())); }

engine::Routine EnterTheCave::Enter(engine::ObjectRef player) {
    engine::SceneObject* who = player.get();
    if (!who || !who->compareTag(TagManager::PLAYER_TAG)) co_return;
    setMovement(*who, false);
    if (UIManager* ui = UIManager::Instance) startRoutine(ui->ColorFadeIn());
    co_await engine::seconds(kIntoTheDark);
    // Deleted whether or not the run to the cave wrote it, and before anything that could end the step
    // early: nothing may leave the lasso locked.
    SavedProgress::deleteKey(SaveKeys::magarayakosuyor);
    who = player.get();
    if (!who) co_return;
    if (const engine::SceneObject* inside = caveEntry.get()) who->transform().setPosition(inside->transform().position());
    if (SherifStarChecker* door = sherifStarChecker.get()) startRoutine(door->BackToFirst());
    if (TutorialController* tutorial = TutorialController::instance)
        if (LinePositions* line = tutorial->LR_animal.get()) line->pos1 = player;
}

void EnterTheCave::onTriggerExit(engine::Volume& other) {
    if (!other.object().compareTag(TagManager::PLAYER_TAG)) return;
    setMovement(other.object(), true);
    // The animals made before stay in the cave; the list only tracks those of this visit.
    animalsInCave.clear();
    startRoutine(MakeAnimalAfterTenSec());
    startRoutine(RemoveHudStar());
}

engine::Routine EnterTheCave::MakeAnimalAfterTenSec() {
    // Three seconds, whatever the name says.
    co_await engine::seconds(3.0f);
    if (animalInTheCavePrefab.empty()) co_return;
    if (engine::SceneObject* animal = scene().instantiate(animalInTheCavePrefab.front(), kCaveAnimalAt))
        animalsInCave.push_back(animal->ref());
}

engine::Routine EnterTheCave::RemoveHudStar() {
    co_await engine::seconds(kHudStarGoes);
    if (UIManager* ui = UIManager::Instance)
        if (engine::SceneObject* hudStar = ui->currrentSherif.get()) scene().destroy(*hudStar);
}

}  // namespace game
