#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/ModelPart.h"
#include "engine/render/PartRole.h"

namespace engine {

// Where each part of a model turns when posed, worked out once per model description: its role,
// the joint of that role (shared by every part of the role, taken from the role's first part) and
// the model's centre, about which a pose may turn the whole model.
class PoseLayout {
public:
    // Reads the roles and joints of `parts`.
    static PoseLayout of(std::span<const ModelPart> parts);

    std::size_t size() const { return roles_.size(); }               // parts
    PartRole role(std::size_t part) const { return roles_[part]; }   // that part's role
    const glm::vec3& pivot(std::size_t part) const { return pivots_[part]; }  // joint of its role
    bool hasRole(PartRole role) const;                               // some part plays it
    const glm::vec3& centre() const { return centre_; }              // middle of the model's box
    float height() const { return height_; }                         // top of the model above its base
    bool animated() const { return animated_; }                      // any part has a role

private:
    std::vector<PartRole> roles_;
    std::vector<glm::vec3> pivots_;
    glm::vec3 centre_{0.0f};
    float height_ = 0.0f;
    bool animated_ = false;
};

}  // namespace engine
