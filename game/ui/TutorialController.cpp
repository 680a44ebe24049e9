#include "game/ui/TutorialController.h"

#include <algorithm>
#include <limits>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "game/ui/GuideTarget.h"

namespace game {

TutorialController* TutorialController::instance = nullptr;

void TutorialController::describe(engine::FieldVisitor& v) {
    v.field("LR_sheepBase", LR_sheepBase);
    v.field("LR_turkeyBase", LR_turkeyBase);
    v.field("LR_animal", LR_animal);
    v.field("LR_CashboxShow", LR_CashboxShow);
    v.field("LR_upgradeSection", LR_upgradeSection);
    v.field("LR_door", LR_door);
    v.field("LR_AuctionBase", LR_AuctionBase);
    v.field("LR_SherifBase", LR_SherifBase);
    v.field("sheepList", sheepList);
    v.field("turkeyList", turkeyList);
    v.field("cavePlace", cavePlace);
    v.field("magaraIciCollider", magaraIciCollider);
}

void TutorialController::onCreate() { instance = this; }

void TutorialController::onDestroy() {
    if (instance == this) instance = nullptr;
}

std::vector<engine::ObjectRef>* TutorialController::listOf(Enums kind) {
    if (kind == Enums::Sheep) return &sheepList;
    if (kind == Enums::Turkey) return &turkeyList;
    return nullptr;
}

void TutorialController::AddTutorialAnimal(Enums kind, engine::ObjectRef animal) {
    if (std::vector<engine::ObjectRef>* list = listOf(kind)) list->push_back(animal);
}

void TutorialController::ForgetTutorialAnimal(Enums kind, engine::ObjectRef animal) {
    if (std::vector<engine::ObjectRef>* list = listOf(kind)) std::erase(*list, animal);
}

void TutorialController::FindSheepTutorial() {
    FindStep(Enums::Sheep, currenShipCount, 3, sheepList, LR_sheepBase);
}

void TutorialController::FindTurkeyTutorial() {
    FindStep(Enums::Turkey, currenTurkeyCount, 2, turkeyList, LR_turkeyBase);
}

void TutorialController::FindStep(Enums kind, int& counter, int threshold, std::vector<engine::ObjectRef>& list,
                                  const engine::Ref<LinePositions>& penLine) {
    counter += 1;
    if (counter > threshold) {
        LR_CloseAll();
        SetOn(LR_animal, false);
        SetOn(penLine, true);
        SetOn(LR_door, true);
        return;
    }
    SetOn(LR_animal, true);
    std::erase_if(list, [](const engine::ObjectRef& a) { return !a; });
    LinePositions* l = LR_animal.get();
    if (!l) return;
    l->kind = kind;
    // A player following the line must find at its end the animal he set off toward: an animal of
    // the step's kind it already leads to stays its target while it is free. Only a line without one
    // is aimed afresh, at the free listed animal nearest the player, not the oldest one listed, which
    // may roam the far side of the fields; with none free, at the first listed still about; with none
    // listed it keeps its target. GuideTarget still leads it only to a free animal of the kind.
    const engine::ObjectRef current = l->goal();
    if (const engine::SceneObject* c = current.get(); c && GuideTarget::IsLive(*c) && GuideTarget::IsKind(*c, kind)) {
        l->pos1 = current;
        return;
    }
    if (!list.empty()) l->pos1 = list.front();
    const engine::SceneObject* player = l->pos2.get();
    float best = std::numeric_limits<float>::max();
    for (const engine::ObjectRef& a : list) {
        const engine::SceneObject* o = a.get();
        if (!o || !GuideTarget::IsLive(*o) || !GuideTarget::IsKind(*o, kind)) continue;
        const float d = player ? glm::distance(o->transform().position(), player->transform().position()) : 0.0f;
        if (d < best) {
            best = d;
            l->pos1 = a;
        }
    }
}

void TutorialController::SetPosition2(engine::ObjectRef atPlayer) {
    for (engine::Ref<LinePositions>* line : allLines())
        if (LinePositions* l = line->get()) l->pos2 = atPlayer;
}

void TutorialController::LR_CloseAll() {
    for (engine::Ref<LinePositions>* line : closableLines())
        if (LinePositions* l = line->get()) l->setDrawn(false);
}

void TutorialController::LR_OpenAll() {
    for (engine::Ref<LinePositions>* line : closableLines())
        if (LinePositions* l = line->get()) l->setDrawn(true);
}

void TutorialController::SetLRtoCave() {
    SetOn(LR_animal, true);
    if (LinePositions* l = LR_animal.get()) l->pos1 = cavePlace;
    SetOn(LR_SherifBase, false);
    LR_CloseAll();
    SetOn(LR_door, true);
}

void TutorialController::SetOn(const engine::Ref<LinePositions>& line, bool on) {
    if (LinePositions* l = line.get()) l->object().setActive(on);
}

std::vector<engine::Ref<LinePositions>*> TutorialController::allLines() {
    return {&LR_sheepBase, &LR_turkeyBase, &LR_animal,      &LR_CashboxShow,
            &LR_upgradeSection, &LR_door,  &LR_AuctionBase, &LR_SherifBase};
}

std::vector<engine::Ref<LinePositions>*> TutorialController::closableLines() {
    return {&LR_sheepBase, &LR_turkeyBase, &LR_animal, &LR_CashboxShow, &LR_AuctionBase, &LR_SherifBase};
}

}  // namespace game
