#include "engine/tween/ValueTween.h"

#include <cmath>

namespace engine {

namespace {

// Straight-line values: the ends are returned as they are, so t = 1 writes the end to the bit.
template <class V>
V blend(const V& a, const V& b, double t) {
    if (t == 0.0) return a;
    if (t == 1.0) return b;
    return a + (b - a) * static_cast<float>(t);
}
glm::quat blend(const glm::quat& a, const glm::quat& b, double t) {
    if (t == 0.0) return a;
    if (t == 1.0) return b;
    return glm::normalize(glm::slerp(a, b, static_cast<float>(t)));
}

template <class V>
V changeBetween(const V& from, const V& to) {
    return to - from;
}
glm::quat changeBetween(const glm::quat& from, const glm::quat& to) {
    return glm::normalize(to * glm::inverse(from));
}

template <class V>
V addChange(const V& base, const V& change) {
    return base + change;
}
// A rotation "by" turns in world space: the change is applied after the current rotation.
glm::quat addChange(const glm::quat& base, const glm::quat& change) { return glm::normalize(change * base); }

template <class V>
V repeatChange(const V& change, int times) {
    return change * static_cast<float>(times);
}
glm::quat repeatChange(const glm::quat& change, int times) {
    const glm::quat c = change.w < 0.0f ? -change : change;  // the short way round
    const float angle = glm::angle(c);
    if (angle < 1e-7f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(angle * static_cast<float>(times), glm::axis(c));
}

}  // namespace

template <TweenableValue V>
ValueTween<V>::ValueTween(Getter get, Setter set, const V& value, ValueMode mode)
    : get_(std::move(get)), set_(std::move(set)), value_(value), mode_(mode) {}

template <TweenableValue V>
bool ValueTween<V>::begin() {
    if (!get_ || !set_) return false;
    const V current = get_();
    switch (mode_) {
        case ValueMode::To:
            start_ = current;
            end_ = value_;
            change_ = changeBetween(start_, end_);
            break;
        case ValueMode::From:
            start_ = value_;
            end_ = current;
            change_ = changeBetween(start_, end_);
            break;
        case ValueMode::By:
            start_ = current;
            change_ = value_;
            end_ = addChange(start_, change_);
            break;
    }
    return true;
}

template <TweenableValue V>
void ValueTween<V>::apply(int loop, double eased) {
    if (loopMode() != LoopMode::Incremental || loop == 0) {
        set_(blend(start_, end_, eased));
        return;
    }
    // Loop k runs from start + k changes to start + (k + 1) changes, each worked out from the start,
    // so a hundred loops land exactly where a hundred changes say.
    set_(blend(addChange(start_, repeatChange(change_, loop)), addChange(start_, repeatChange(change_, loop + 1)), eased));
}

template class ValueTween<float>;
template class ValueTween<glm::vec2>;
template class ValueTween<glm::vec3>;
template class ValueTween<glm::vec4>;
template class ValueTween<glm::quat>;

}  // namespace engine
