#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/ModelMesh.h"
#include "engine/render/ModelPart.h"
#include "engine/render/PoseAnimator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

class StateMachine;

// A low-poly model built from simple parts, drawn at its object's transform. Models with the same
// parts share one mesh. Parts with a role are posed by the pose of the object's animation state.
class Model : public Component {
public:
    std::vector<ModelPart> parts;  // the solids, in model space
    bool castShadows = true;       // off for the ground and flat markings
    std::string pose;              // a pose to hold; "" follows the object's state machine (idle without one)
    float groundShadow = 0.0f;     // radius of a soft round shadow on the ground below, metres; 0 for none
    bool showThrough = false;      // drawn as a see-through tint where other models hide it

    // Fields: parts, castShadows, pose, groundShadow, showThrough.
    void describe(FieldVisitor& v) override;

    // The shared mesh of the parts, built on first use.
    const ModelMesh& mesh();
    // Call after changing `parts` while the model runs, so the next frame draws the new shape.
    void partsChanged() { mesh_ = nullptr; }
    // The pose to show now and how many seconds into it: the held pose, else the pose of the state
    // machine on this object or a parent, else idle. Each model is a little out of step with the rest.
    PoseAnimator::Pose currentPose(float& seconds);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class ModelSystem;
    StateMachine* machine();

    const ModelMesh* mesh_ = nullptr;
    Ref<StateMachine> machine_;
    bool machineSought_ = false;
    std::size_t slot_ = 0;  // place in the ModelSystem's list while running
};

}  // namespace engine
