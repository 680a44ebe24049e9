#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/InstanceData.h"

namespace engine {

// The copies of one mesh drawn this frame, ordered so that each pass draws one unbroken run:
// [seen only by the camera | seen and casting | casting only, off screen]. The camera pass draws
// [0, viewEnd); the shadow pass draws [shadowBegin, size).
struct InstanceGroup {
    std::vector<InstanceData> instances;
    std::size_t viewEnd = 0;      // copies the camera pass draws
    std::size_t shadowBegin = 0;  // first copy the shadow pass draws

    std::size_t shadowCount() const { return instances.size() - shadowBegin; }  // copies the shadow pass draws
};

}  // namespace engine
