#pragma once

#include <string_view>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// The simple solids a model is built from. At scale 1 each fits a 1 m cube centred on the part's
// position, except the capsule, which is 1 m across and 2 m tall (a 1 m cylinder with round ends).
enum class PartShape { Box, Sphere, Cylinder, Cone, Capsule };

}  // namespace engine

template <>
struct engine::EnumNames<engine::PartShape> {
    static constexpr std::string_view names[] = {"box", "sphere", "cylinder", "cone", "capsule"};
};
