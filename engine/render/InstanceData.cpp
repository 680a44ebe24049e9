#include "engine/render/InstanceData.h"

namespace engine {

InstanceData InstanceData::of(const glm::mat4& m, const glm::vec4& tint) {
    // glm is column-major: row r is (m[0][r], m[1][r], m[2][r], m[3][r]).
    InstanceData d;
    d.row0 = {m[0][0], m[1][0], m[2][0], m[3][0]};
    d.row1 = {m[0][1], m[1][1], m[2][1], m[3][1]};
    d.row2 = {m[0][2], m[1][2], m[2][2], m[3][2]};
    d.tint = tint;
    return d;
}

}  // namespace engine
