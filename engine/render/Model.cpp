#include "engine/render/Model.h"

#include <cmath>

#include "engine/anim/StateMachine.h"
#include "engine/render/ModelSystem.h"
#include "engine/scene/Scene.h"

namespace engine {

void Model::describe(FieldVisitor& v) {
    v.field("parts", parts);
    v.field("castShadows", castShadows);
    v.field("pose", pose);
    v.field("groundShadow", groundShadow);
    v.field("showThrough", showThrough);
}

const ModelMesh& Model::mesh() {
    if (!mesh_) mesh_ = &scene().system<ModelSystem>().cache().get(parts);
    return *mesh_;
}

void Model::onEnable() {
    machineSought_ = false;
    scene().system<ModelSystem>().add(*this);
}

void Model::onDisable() { scene().system<ModelSystem>().remove(*this); }

StateMachine* Model::machine() {
    if (StateMachine* m = machine_.get()) return m;
    // Looked for once per enable: objects get their machine when they are built, not later.
    if (!machineSought_) {
        machineSought_ = true;
        machine_ = object().getComponentInParent<StateMachine>();
    }
    return machine_.get();
}

PoseAnimator::Pose Model::currentPose(float& seconds) {
    // A fixed offset per model (from its serial number, so runs repeat) keeps a crowd of the same model out of step.
    const float phase = std::fmod(static_cast<float>(serial()) * 0.618034f, 1.0f) * 7.0f;
    if (!pose.empty()) {
        seconds = static_cast<float>(scene().clock().time()) + phase;
        return PoseAnimator::poseNamed(pose);
    }
    if (StateMachine* m = machine(); m && m->isActiveAndEnabled()) {
        seconds = m->stateTime() + phase;
        return PoseAnimator::poseNamed(m->currentPose());
    }
    seconds = static_cast<float>(scene().clock().time()) + phase;
    return PoseAnimator::Pose::Idle;
}

}  // namespace engine
