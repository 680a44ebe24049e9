#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/PartPose.h"

namespace engine {

// A model's pose at one moment, as plain numbers: the whole model's offset, each part's own offset
// and the composed model-space matrix of each part (root · body for the parts riding on it · own).
struct ModelPose {
    PartPose root;                    // the whole model (turned over, say)
    std::vector<PartPose> parts;      // each part's own offset, by part index
    std::vector<glm::mat4> matrices;  // what moves each part from its rest place, by part index
};

}  // namespace engine
