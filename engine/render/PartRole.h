#pragma once

#include <string_view>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// What a part is to the pose animator. Parts without a role stay put; the head, neck, tail and arms
// ride on the body; legs swing from their top end. Give eyes, ears and hats the role of what they
// sit on, so they move with it.
enum class PartRole {
    None,
    Body,
    Head,
    Neck,
    Tail,
    LegFrontLeft,
    LegFrontRight,
    LegBackLeft,
    LegBackRight,
    LegLeft,   // two-legged models
    LegRight,  // two-legged models
    ArmLeft,
    ArmRight,
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::PartRole> {
    static constexpr std::string_view names[] = {
        "none",         "body",        "head",         "neck",    "tail",     "legFrontLeft", "legFrontRight",
        "legBackLeft",  "legBackRight", "legLeft",     "legRight", "armLeft", "armRight"};
};
