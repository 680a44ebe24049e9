#include "engine/render/ModelSystem.h"

#include "engine/render/Model.h"

namespace engine {

void ModelSystem::add(Model& m) {
    m.slot_ = running_.size();
    running_.push_back(&m);
}

void ModelSystem::remove(Model& m) {
    // Swap with the last: the renderer does not care about order, and removal stays constant time.
    Model* last = running_.back();
    running_[m.slot_] = last;
    last->slot_ = m.slot_;
    running_.pop_back();
}

}  // namespace engine
