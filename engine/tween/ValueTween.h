#pragma once

#include <concepts>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Tween.h"
#include "engine/tween/ValueMode.h"

namespace engine {

// The kinds of value a tween can carry.
template <class V>
concept TweenableValue = std::same_as<V, float> || std::same_as<V, glm::vec2> || std::same_as<V, glm::vec3> ||
                         std::same_as<V, glm::vec4> || std::same_as<V, glm::quat>;

// A tween of one property read and written through a getter and a setter. V is float, glm::vec2,
// glm::vec3, glm::vec4 (straight lines) or glm::quat (spherical, the short way round).
template <TweenableValue V>
class ValueTween : public Tween {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    ValueTween(Getter get, Setter set, const V& value, ValueMode mode);  // `value` is read as `mode` says

    const V& startValue() const { return start_; }  // as taken when it began
    const V& endValue() const { return end_; }      // as taken when it began (first loop)

protected:
    bool begin() override;
    void apply(int loop, double eased) override;

private:
    Getter get_;
    Setter set_;
    V value_;
    ValueMode mode_;
    V start_{};
    V end_{};
    V change_{};  // one loop's change, kept as given so incremental loops add it without drift
};

extern template class ValueTween<float>;
extern template class ValueTween<glm::vec2>;
extern template class ValueTween<glm::vec3>;
extern template class ValueTween<glm::vec4>;
extern template class ValueTween<glm::quat>;

}  // namespace engine
