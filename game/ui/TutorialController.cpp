#include "game/ui/TutorialController.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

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
    // A listed animal may have been sold or removed meanwhile; the line goes to the first one still
    // about, and keeps its old target when none is left. Either way the line itself leads only to a
    // free animal of the step's kind (see GuideTarget), never to the spot where one used to be.
    std::erase_if(list, [](const engine::ObjectRef& a) { return !a; });
    if (LinePositions* l = LR_animal.get()) {
        l->kind = kind;
        if (!list.empty()) l->pos1 = list.front();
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
