#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// A colour that changes along 0..1: colour keys at times, blended linearly between neighbours and
// held flat before the first key and after the last. With no keys it is opaque white.
struct ColorGradient {
    // One key: the colour at a time in 0..1.
    struct Key {
        float time = 0.0f;
        glm::vec4 color{1.0f};
        void describe(FieldVisitor& v);  // its fields, for scene files
    };

    std::vector<Key> keys;  // in any order; read sorted by time

    glm::vec4 evaluate(float t) const;  // the colour at t (clamped to 0..1)
    void describe(FieldVisitor& v);     // its fields, for scene files
};

}  // namespace engine
