#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace game {

// A pen's customer spawner, on the pen's own object. Every 3 s it promises the animals that came into
// the pen since the last time to customers and sends one customer per animal, 2 s apart, each with this
// pen's kind and waypoint loop; nobody is sent while more than 18 customers are about.
class CustomerCreater : public engine::Component {
public:
    static constexpr float CreateInterval = 3.0f;  // seconds between two looks at the pen
    static constexpr float CustomerInterval = 2.0f;  // seconds between two customers of one batch
    static constexpr int MaxCustomersAbout = 18;     // a batch starts only while at most this many are about

    engine::Ref<DropAnimalPlaceTrigger> _dropAnimalPlaceTrigger;  // the pen on this object, taken when created
    engine::TemplateRef customerPrefab;                   // the customer
    std::vector<engine::ObjectRef> fenchDestinationList;  // waypoint loop given to this pen's customers

    void describe(engine::FieldVisitor& v) override;

    // The pen's fenchAnimalList as it stands now, looked up through the pen's handle at every call;
    // empty once the pen is gone.
    const std::vector<engine::ObjectRef>& fenchAnimal() const;
    void CreateCustomer();                 // one look at the pen: sends a batch if there is anything new
    engine::Routine CreateCustomerByOrder();  // promises the new animals and sends their customers
    // Has the pen promise its new animals to customers; returns how many customers to send.
    std::size_t CoppyList();

    static glm::vec3 SpawnPosition();  // where every customer appears, a fixed point of the world

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::RoutineHandle beat_;  // the repeating look at the pen
};

}  // namespace game
