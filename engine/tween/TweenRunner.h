#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Handle.h"
#include "engine/scene/SceneSystem.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Scene;
class Sequence;

namespace detail {
template <class Get>
using TweenValueOf = std::decay_t<std::invoke_result_t<Get&>>;
template <class Get, class T>
using MemberValueOf = std::decay_t<std::invoke_result_t<Get&, T&>>;
}  // namespace detail

// The scene's tweens: makes them, steps them at FrameStage::Tweens with the frame's game time (or
// real time, per tween), and kills them. Get it with TweenRunner::of(scene) or scene.system<TweenRunner>().
//
//   TweenRunner::of(scene()).moveTo(object(), target, 0.5f).ease(Ease::CircInOut).onComplete([this] { drop(); });
//
// A tween takes its first step in the next Tweens stage that begins after it is made: made in a tick
// or a routine, it moves in the same frame; made in a tween callback or later in the frame, it moves
// in the next one. Callbacks may make, kill and destroy anything: a killed tween stops at once, a
// tween whose target is destroyed dies silently (no callback of it fires again).
class TweenRunner : public SceneSystem {
public:
    explicit TweenRunner(Scene& scene);  // hooks itself into the scene's Tweens stage
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    static TweenRunner& of(Scene& scene);  // the scene's runner, made on first use

    // Transforms. `object` is an object or a component; a component's object moves, and the tween
    // dies with the component. "From" tweens jump to the given value as they are made and return to
    // the current one; "by" tweens add a change (and keep adding it over incremental loops).
    TweenHandle moveTo(TweenTarget object, const glm::vec3& position, float duration);         // world position
    TweenHandle moveFrom(TweenTarget object, const glm::vec3& position, float duration);       // world position
    TweenHandle moveBy(TweenTarget object, const glm::vec3& change, float duration);           // world position
    TweenHandle localMoveTo(TweenTarget object, const glm::vec3& position, float duration);    // local position
    TweenHandle localMoveFrom(TweenTarget object, const glm::vec3& position, float duration);  // local position
    TweenHandle localMoveBy(TweenTarget object, const glm::vec3& change, float duration);      // local position
    TweenHandle scaleTo(TweenTarget object, const glm::vec3& scale, float duration);           // local scale
    TweenHandle scaleTo(TweenTarget object, float scale, float duration);                      // uniform local scale
    TweenHandle scaleFrom(TweenTarget object, const glm::vec3& scale, float duration);         // local scale
    TweenHandle scaleFrom(TweenTarget object, float scale, float duration);                    // uniform local scale
    TweenHandle scaleBy(TweenTarget object, const glm::vec3& change, float duration);          // adds to the local scale
    // World Euler angles in degrees, each angle tweened as a plain number from the current angles
    // (read in 0..360): 350 → 10 turns back 340 degrees; rotateBy (0, 360, 0) turns once round.
    TweenHandle rotateTo(TweenTarget object, const glm::vec3& degrees, float duration);
    TweenHandle rotateFrom(TweenTarget object, const glm::vec3& degrees, float duration);     // world Euler angles
    TweenHandle rotateBy(TweenTarget object, const glm::vec3& degrees, float duration);       // world Euler angles
    // World rotation, spherically along the shorter arc; rotateBy turns by `change` in world space.
    TweenHandle rotateTo(TweenTarget object, const glm::quat& rotation, float duration);
    TweenHandle rotateFrom(TweenTarget object, const glm::quat& rotation, float duration);    // world rotation
    TweenHandle rotateBy(TweenTarget object, const glm::quat& change, float duration);        // world rotation

    // Shakes around the value at the start and ends exactly on it (see ShakeTween). `vibrato` is
    // shakes per second; `randomness` is in degrees (0 shakes back and forth along one line, 180 anywhere).
    TweenHandle shakeScale(TweenTarget object, float duration, const glm::vec3& strength, float vibrato = 10.0f,
                           float randomness = 90.0f, bool fadeOut = true);
    TweenHandle shakeScale(TweenTarget object, float duration, float strength, float vibrato = 10.0f,
                           float randomness = 90.0f, bool fadeOut = true);  // the same strength on every axis
    TweenHandle shakePosition(TweenTarget object, float duration, const glm::vec3& strength, float vibrato = 10.0f,
                              float randomness = 90.0f, bool fadeOut = true);  // local position
    TweenHandle shakePosition(TweenTarget object, float duration, float strength, float vibrato = 10.0f,
                              float randomness = 90.0f, bool fadeOut = true);  // the same strength on every axis

    // Any property, through a getter and a setter, alive as long as `target` is. The value type comes
    // from the getter: float, glm::vec2, glm::vec3, glm::vec4 or glm::quat.
    //   runner.to(rect, [r] { return r->anchoredPosition(); }, [r](glm::vec2 p) { r->setAnchoredPosition(p); }, p, 0.3f);
    template <class Get, class Set>
        requires std::invocable<Get&> && TweenableValue<detail::TweenValueOf<Get>>
    TweenHandle to(TweenTarget target, Get get, Set set, std::type_identity_t<detail::TweenValueOf<Get>> end,
                   float duration);
    template <class Get, class Set>  // from `start` back to the current value
        requires std::invocable<Get&> && TweenableValue<detail::TweenValueOf<Get>>
    TweenHandle from(TweenTarget target, Get get, Set set, std::type_identity_t<detail::TweenValueOf<Get>> start,
                     float duration);
    template <class Get, class Set>  // from the current value by `change`
        requires std::invocable<Get&> && TweenableValue<detail::TweenValueOf<Get>>
    TweenHandle by(TweenTarget target, Get get, Set set, std::type_identity_t<detail::TweenValueOf<Get>> change,
                   float duration);
    // The same on a component, with getter and setter called on it (members or callables taking T&):
    //   runner.to(Ref<Slider>(bar), &Slider::value, &Slider::setValue, 1.0f, 0.25f);
    template <class T, class Get, class Set>
        requires std::invocable<Get&, T&> && TweenableValue<detail::MemberValueOf<Get, T>>
    TweenHandle to(const Ref<T>& component, Get get, Set set,
                   std::type_identity_t<detail::MemberValueOf<Get, T>> end, float duration);
    template <class T, class Get, class Set>  // from `start` back to the current value
        requires std::invocable<Get&, T&> && TweenableValue<detail::MemberValueOf<Get, T>>
    TweenHandle from(const Ref<T>& component, Get get, Set set,
                     std::type_identity_t<detail::MemberValueOf<Get, T>> start, float duration);
    template <class T, class Get, class Set>  // from the current value by `change`
        requires std::invocable<Get&, T&> && TweenableValue<detail::MemberValueOf<Get, T>>
    TweenHandle by(const Ref<T>& component, Get get, Set set,
                   std::type_identity_t<detail::MemberValueOf<Get, T>> change, float duration);
    // A plain number from `from` to `to`, handed to `onValue` every step (a counter, a timer bar).
    TweenHandle value(float from, float to, float duration, std::function<void(float)> onValue,
                      TweenTarget owner = {});

    // An empty sequence to build with append, join, insert, interval and call; it dies with `owner`.
    SequenceHandle sequence(TweenTarget owner = {});

    // Control.
    void kill(TweenHandle tween, bool complete = false);  // see TweenHandle::kill; a sequence part just goes quiet
    // Kills every tween whose target is `target` (exactly that object or component); parts of
    // sequences with that target go quiet while their sequences go on. Returns how many were killed.
    int killTweensOf(const TweenTarget& target, bool complete = false);
    void killAll(bool complete = false);       // every tween of the scene
    void pause(TweenHandle tween);             // holds a tween (not a part: pause its sequence)
    void resume(TweenHandle tween);            // lets it go on
    bool isPlaying(TweenHandle tween) const;   // see TweenHandle::isPlaying
    std::size_t count() const;                 // tweens alive, a sequence counting once

    // The frame stage: steps every tween by `dt` game seconds (real seconds for unscaled ones).
    void step(float dt);

private:
    friend class TweenHandle;
    friend class SequenceHandle;
    enum class Placement { Append, Join, At };

    Tween* find(std::uint64_t id) const;
    TweenHandle add(std::unique_ptr<Tween> tween);
    TweenHandle add(std::unique_ptr<Tween> tween, ValueMode mode);
    template <TweenableValue V>
    TweenHandle makeValue(TweenTarget target, std::function<V()> get, std::function<void(const V&)> set,
                          const V& value, ValueMode mode, float duration);
    template <class T, class Get, class Set, class V>
    TweenHandle makeMember(const Ref<T>& ref, Get get, Set set, const V& value, ValueMode mode, float duration);
    TweenHandle shake(TweenTarget object, bool scale, float duration, const glm::vec3& strength, float vibrato,
                      float randomness, bool fadeOut);
    Sequence* buildable(const SequenceHandle& sequence, std::uint64_t partId);
    std::unique_ptr<Tween> takeTopLevel(const Tween* tween);
    void addPart(const SequenceHandle& sequence, TweenHandle part, Placement placement, double at);
    void addInterval(const SequenceHandle& sequence, float seconds);
    void addCall(const SequenceHandle& sequence, std::function<void()> fn, Placement placement, double at);
    void purge();

    Scene& scene_;
    std::unordered_map<std::uint64_t, Tween*> byId_;  // first: tweens take themselves out as they go
    std::vector<std::unique_ptr<Tween>> active_;      // top-level tweens, in the order they were made
    std::vector<std::unique_ptr<Tween>> pending_;     // made during a step; they join after it
    std::uint64_t nextId_ = 1;
    bool stepping_ = false;
};

template <class Get, class Set>
    requires std::invocable<Get&> && TweenableValue<detail::TweenValueOf<Get>>
TweenHandle TweenRunner::to(TweenTarget target, Get get, Set set, std::type_identity_t<detail::TweenValueOf<Get>> end,
                            float duration) {
    using V = detail::TweenValueOf<Get>;
    return makeValue<V>(target, std::move(get), std::move(set), end, ValueMode::To, duration);
}

template <class Get, class Set>
    requires std::invocable<Get&> && TweenableValue<detail::TweenValueOf<Get>>
TweenHandle TweenRunner::from(TweenTarget target, Get get, Set set,
                              std::type_identity_t<detail::TweenValueOf<Get>> start, float duration) {
    using V = detail::TweenValueOf<Get>;
    return makeValue<V>(target, std::move(get), std::move(set), start, ValueMode::From, duration);
}

template <class Get, class Set>
    requires std::invocable<Get&> && TweenableValue<detail::TweenValueOf<Get>>
TweenHandle TweenRunner::by(TweenTarget target, Get get, Set set,
                            std::type_identity_t<detail::TweenValueOf<Get>> change, float duration) {
    using V = detail::TweenValueOf<Get>;
    return makeValue<V>(target, std::move(get), std::move(set), change, ValueMode::By, duration);
}

template <class T, class Get, class Set>
    requires std::invocable<Get&, T&> && TweenableValue<detail::MemberValueOf<Get, T>>
TweenHandle TweenRunner::to(const Ref<T>& component, Get get, Set set,
                            std::type_identity_t<detail::MemberValueOf<Get, T>> end, float duration) {
    return makeMember(component, std::move(get), std::move(set), end, ValueMode::To, duration);
}

template <class T, class Get, class Set>
    requires std::invocable<Get&, T&> && TweenableValue<detail::MemberValueOf<Get, T>>
TweenHandle TweenRunner::from(const Ref<T>& component, Get get, Set set,
                              std::type_identity_t<detail::MemberValueOf<Get, T>> start, float duration) {
    return makeMember(component, std::move(get), std::move(set), start, ValueMode::From, duration);
}

template <class T, class Get, class Set>
    requires std::invocable<Get&, T&> && TweenableValue<detail::MemberValueOf<Get, T>>
TweenHandle TweenRunner::by(const Ref<T>& component, Get get, Set set,
                            std::type_identity_t<detail::MemberValueOf<Get, T>> change, float duration) {
    return makeMember(component, std::move(get), std::move(set), change, ValueMode::By, duration);
}

template <class T, class Get, class Set, class V>
TweenHandle TweenRunner::makeMember(const Ref<T>& ref, Get get, Set set, const V& value, ValueMode mode,
                                    float duration) {
    // The component is looked up on every call; the tween itself stops once it is gone.
    std::function<V()> g = [ref, get]() mutable -> V {
        T* c = ref.get();
        return c ? V(std::invoke(get, *c)) : V{};
    };
    std::function<void(const V&)> s = [ref, set](const V& v) mutable {
        if (T* c = ref.get()) std::invoke(set, *c, v);
    };
    return makeValue<V>(TweenTarget(static_cast<const ComponentRefBase&>(ref)), std::move(g), std::move(s), value,
                        mode, duration);
}

}  // namespace engine
