#include "engine/fx/ColorGradient.h"

#include <algorithm>

namespace engine {

void ColorGradient::Key::describe(FieldVisitor& v) {
    v.field("time", time);
    v.field("color", color);
}

void ColorGradient::describe(FieldVisitor& v) { v.field("keys", keys); }

glm::vec4 ColorGradient::evaluate(float t) const {
    if (keys.empty()) return glm::vec4(1.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    // Scene files may list keys in any order; the few keys a gauge has make a sort per call cheap.
    std::vector<Key> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (t <= sorted.front().time) return sorted.front().color;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const Key& lo = sorted[i - 1];
        const Key& hi = sorted[i];
        if (t <= hi.time) {
            const float span = hi.time - lo.time;
            const float f = span > 0.0f ? (t - lo.time) / span : 1.0f;
            return glm::mix(lo.color, hi.color, f);
        }
    }
    return sorted.back().color;
}

}  // namespace engine
