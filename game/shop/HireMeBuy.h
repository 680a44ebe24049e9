#pragma once

#include "engine/anim/StateMachine.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/shop/HireMeController.h"

namespace game {

// The hired hand waiting under his sign. Once his zone is bought he stands there until the player walks
// up and touches him; that touch (or, after a restart, the bought zone itself) hires him for good: he
// sets off for the cash box and the sign and this touch volume go away.
class HireMeBuy : public engine::Component {
public:
    engine::Ref<engine::StateMachine> myAnimator;  // the hand's state machine
    engine::Ref<HireMeController> hiremectrl;      // the hand's controller, off until he is hired
    engine::ObjectRef tabela;                      // the sign over the waiting hand

    void describe(engine::FieldVisitor& v) override;

    void HireMeAfterSave();  // hires the hand without a touch (a zone bought in an earlier session)

protected:
    void onCreate() override;
    void onTriggerEnter(engine::Volume& other) override;

private:
    void Hire();  // sends him walking, switches his controller on, the sign and this object off

    bool hired_ = false;  // he has been hired; later calls change nothing
};

}  // namespace game
