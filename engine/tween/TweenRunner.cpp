/*
 * Makes the scene's tweens, keeps the top-level ones in lists it owns, and moves them on once per
 * Tweens stage. The making methods build a tween with its target and duration and pass it to add,
 * which gives it an id and files it; from then on handles reach it by that id. Adding a tween to a
 * sequence moves its ownership out of the lists and into the sequence, though it can still be
 * found by id. Killing only marks a tween dead, and purge frees it after the step, so callbacks
 * may kill or make tweens while the lists are being walked.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/time/Log.h"
#include "engine/tween/Sequence.h"

namespace engine {

namespace {

// Used both to add and to remove the hook, so the two must stay the same.
constexpr const char* kHookName = "tweens.step";

// Null once the object is gone. The getters and setters built in this file test for that before
// they touch the transform.
Transform* transformOf(const TweenTarget& target) {
    SceneObject* o = target.object();
    return o ? &o->transform() : nullptr;
}

// A tween of one transform property. With no object to move it gets a target that reads as gone,
// so it dies at its first step instead of running on nothing.
template <TweenableValue V, class Get, class Set>
std::unique_ptr<Tween> transformTween(TweenTarget object, Get get, Set set, const V& value, ValueMode mode,
                                      float duration) {
    if (object.isNone()) object = TweenTarget(ObjectRef());
    // Holds the target and looks the transform up on every call, so no Transform pointer is kept
    // from one step to the next.
    auto g = [object, get]() -> V {
        Transform* t = transformOf(object);
        return t ? V(get(*t)) : V{};
    };
    auto s = [object, set](const V& v) {
        if (Transform* t = transformOf(object)) set(*t, v);
    };
    auto tween = std::make_unique<ValueTween<V>>(std::move(g), std::move(s), value, mode);
    tween->setTarget(object);
    tween->setDuration(duration);
    return tween;
}

// These small functions give each property a plain getter and setter to hand to transformTween;
// the pair chosen decides which property a tween moves, and in which space.
glm::vec3 worldPosition(const Transform& t) { return t.position(); }
void setWorldPosition(Transform& t, const glm::vec3& v) { t.setPosition(v); }
glm::vec3 localPosition(const Transform& t) { return t.localPosition(); }
void setLocalPosition(Transform& t, const glm::vec3& v) { t.setLocalPosition(v); }
glm::vec3 localScale(const Transform& t) { return t.localScale(); }
void setLocalScale(Transform& t, const glm::vec3& v) { t.setLocalScale(v); }
glm::vec3 worldEuler(const Transform& t) { return t.eulerAngles(); }
void setWorldEuler(Transform& t, const glm::vec3& v) { t.setEulerAngles(v); }
glm::quat worldRotation(const Transform& t) { return t.rotation(); }
void setWorldRotation(Transform& t, const glm::quat& q) { t.setRotation(q); }

// Reports a refused building call in the log and lets the game go on. For sequence 3 and part 7
// the line starts "tweens: sequence 3 cannot take tween 7: ". A part of 0 leaves the tween number
// out, since real ids start at 1.
void refuse(std::uint64_t sequence, std::uint64_t part, const char* why) {
    std::string line = "tweens: sequence " + std::to_string(sequence) + " cannot take ";
    if (part) line += "tween " + std::to_string(part) + ": ";
    Log::diagnostic(line + why);
}

}  // namespace

TweenRunner::TweenRunner(Scene& scene) : scene_(scene) {
    // The hook captures this runner by pointer, so the destructor has to remove it, or the loop
    // would call into a destroyed object.
    scene_.loop().addHook(FrameStage::Tweens, HookOrder::Tweens, kHookName, [this](float dt) { step(dt); });
}

TweenRunner::~TweenRunner() { scene_.loop().removeHook(kHookName); }

TweenRunner& TweenRunner::of(Scene& scene) { return scene.system<TweenRunner>(); }

// ---- making ------------------------------------------------------------------------------------

TweenHandle TweenRunner::add(std::unique_ptr<Tween> tween) {
    // Ids only count up and are not handed out twice, so an old handle cannot come to name a newer
    // tween.
    tween->id_ = nextId_++;
    // With this pointer a tween erases its own entry as it goes, which is why purge never touches
    // the map. The map has to outlive the tweens in both lists.
    tween->registry_ = &byId_;
    byId_[tween->id_] = tween.get();
    // Read before the move below, which leaves `tween` empty.
    const std::uint64_t id = tween->id_;
    // During a step the list being walked must not grow; these join when the step is over.
    (stepping_ ? pending_ : active_).push_back(std::move(tween));
    return TweenHandle(this, id);
}

TweenHandle TweenRunner::add(std::unique_ptr<Tween> tween, ValueMode mode) {
    // Taken before ownership moves into the list. It stays good afterwards, because a growing list
    // moves its unique_ptr slots and not the tweens they own.
    Tween* raw = tween.get();
    TweenHandle handle = add(std::move(tween));
    if (mode == ValueMode::From) raw->startNow();  // jumps to its start as it is made
    return handle;
}

// Where the header's to, from and by templates end up, for free getters and for component members
// alike. The mode is used twice: the tween reads `value` by it, and add starts a From tween at
// once.
template <TweenableValue V>
TweenHandle TweenRunner::makeValue(TweenTarget target, std::function<V()> get, std::function<void(const V&)> set,
                                   const V& value, ValueMode mode, float duration) {
    auto tween = std::make_unique<ValueTween<V>>(std::move(get), std::move(set), value, mode);
    tween->setTarget(target);
    tween->setDuration(duration);
    return add(std::move(tween), mode);
}

// The body of makeValue is visible in this file only, so each value type needs its own line here.
// A further type allowed by TweenableValue but not listed would compile in a caller and then fail
// to link.
template TweenHandle TweenRunner::makeValue<float>(TweenTarget, std::function<float()>,
                                                   std::function<void(const float&)>, const float&, ValueMode, float);
template TweenHandle TweenRunner::makeValue<glm::vec2>(TweenTarget, std::function<glm::vec2()>,
                                                       std::function<void(const glm::vec2&)>, const glm::vec2&,
                                                       ValueMode, float);
template TweenHandle TweenRunner::makeValue<glm::vec3>(TweenTarget, std::function<glm::vec3()>,
                                                       std::function<void(const glm::vec3&)>, const glm::vec3&,
                                                       ValueMode, float);
template TweenHandle TweenRunner::makeValue<glm::vec4>(TweenTarget, std::function<glm::vec4()>,
                                                       std::function<void(const glm::vec4&)>, const glm::vec4&,
                                                       ValueMode, float);
template TweenHandle TweenRunner::makeValue<glm::quat>(TweenTarget, std::function<glm::quat()>,
                                                       std::function<void(const glm::quat&)>, const glm::quat&,
                                                       ValueMode, float);

// This and the methods below differ only in property, value type and mode. The two mode arguments
// of each must agree: the first tells the tween how to read the value, the second decides whether
// add starts it at once.
TweenHandle TweenRunner::moveTo(TweenTarget object, const glm::vec3& position, float duration) {
    return add(transformTween<glm::vec3>(object, worldPosition, setWorldPosition, position, ValueMode::To, duration), ValueMode::To);
}

// With the object at x = 5 and a given x of 0, it jumps to 0 during this call and then moves back
// to 5.
TweenHandle TweenRunner::moveFrom(TweenTarget object, const glm::vec3& position, float duration) {
    return add(transformTween<glm::vec3>(object, worldPosition, setWorldPosition, position, ValueMode::From, duration), ValueMode::From);
}

TweenHandle TweenRunner::moveBy(TweenTarget object, const glm::vec3& change, float duration) {
    return add(transformTween<glm::vec3>(object, worldPosition, setWorldPosition, change, ValueMode::By, duration), ValueMode::By);
}

TweenHandle TweenRunner::localMoveTo(TweenTarget object, const glm::vec3& position, float duration) {
    return add(transformTween<glm::vec3>(object, localPosition, setLocalPosition, position, ValueMode::To, duration), ValueMode::To);
}

TweenHandle TweenRunner::localMoveFrom(TweenTarget object, const glm::vec3& position, float duration) {
    return add(transformTween<glm::vec3>(object, localPosition, setLocalPosition, position, ValueMode::From, duration), ValueMode::From);
}

TweenHandle TweenRunner::localMoveBy(TweenTarget object, const glm::vec3& change, float duration) {
    return add(transformTween<glm::vec3>(object, localPosition, setLocalPosition, change, ValueMode::By, duration), ValueMode::By);
}

TweenHandle TweenRunner::scaleTo(TweenTarget object, const glm::vec3& scale, float duration) {
    return add(transformTween<glm::vec3>(object, localScale, setLocalScale, scale, ValueMode::To, duration), ValueMode::To);
}

TweenHandle TweenRunner::scaleFrom(TweenTarget object, const glm::vec3& scale, float duration) {
    return add(transformTween<glm::vec3>(object, localScale, setLocalScale, scale, ValueMode::From, duration), ValueMode::From);
}

TweenHandle TweenRunner::scaleBy(TweenTarget object, const glm::vec3& change, float duration) {
    return add(transformTween<glm::vec3>(object, localScale, setLocalScale, change, ValueMode::By, duration), ValueMode::By);
}

TweenHandle TweenRunner::rotateTo(TweenTarget object, const glm::vec3& degrees, float duration) {
    return add(transformTween<glm::vec3>(object, worldEuler, setWorldEuler, degrees, ValueMode::To, duration), ValueMode::To);
}

TweenHandle TweenRunner::rotateFrom(TweenTarget object, const glm::vec3& degrees, float duration) {
    return add(transformTween<glm::vec3>(object, worldEuler, setWorldEuler, degrees, ValueMode::From, duration), ValueMode::From);
}

TweenHandle TweenRunner::rotateBy(TweenTarget object, const glm::vec3& degrees, float duration) {
    return add(transformTween<glm::vec3>(object, worldEuler, setWorldEuler, degrees, ValueMode::By, duration), ValueMode::By);
}

// Tweens the rotation as a whole instead of three separate angles: about one axis, going from 350
// to 10 degrees turns by 20 here, where the angle overload turns back by 340.
TweenHandle TweenRunner::rotateTo(TweenTarget object, const glm::quat& rotation, float duration) {
    return add(transformTween<glm::quat>(object, worldRotation, setWorldRotation, rotation, ValueMode::To, duration), ValueMode::To);
}

TweenHandle TweenRunner::rotateFrom(TweenTarget object, const glm::quat& rotation, float duration) {
    return add(transformTween<glm::quat>(object, worldRotation, setWorldRotation, rotation, ValueMode::From, duration), ValueMode::From);
}

TweenHandle TweenRunner::rotateBy(TweenTarget object, const glm::quat& change, float duration) {
    return add(transformTween<glm::quat>(object, worldRotation, setWorldRotation, change, ValueMode::By, duration), ValueMode::By);
}

TweenHandle TweenRunner::scaleTo(TweenTarget object, float scale, float duration) {
    return scaleTo(object, glm::vec3(scale), duration);
}

TweenHandle TweenRunner::scaleFrom(TweenTarget object, float scale, float duration) {
    return scaleFrom(object, glm::vec3(scale), duration);
}

// Common body of the four shake methods; `scale` picks local scale over local position. It uses
// the add without a mode, so startNow is not called on a shake.
TweenHandle TweenRunner::shake(TweenTarget object, bool scale, float duration, const glm::vec3& strength,
                               float vibrato, float randomness, bool fadeOut) {
    // The same swap as in transformTween, so a shake given no object ends at its first step.
    if (object.isNone()) object = TweenTarget(ObjectRef());
    auto get = [object, scale]() -> glm::vec3 {
        Transform* t = transformOf(object);
        if (!t) return glm::vec3(0.0f);
        return scale ? t->localScale() : t->localPosition();
    };
    auto set = [object, scale](const glm::vec3& v) {
        Transform* t = transformOf(object);
        if (!t) return;
        if (scale) {
            t->setLocalScale(v);
        } else {
            t->setLocalPosition(v);
        }
    };
    ShakeSettings settings;
    settings.strength = strength;
    settings.vibrato = vibrato;
    settings.randomness = randomness;
    settings.fadeOut = fadeOut;
    auto tween = std::make_unique<ShakeTween>(std::move(get), std::move(set), settings, scene_.effectsRandom());
    tween->setTarget(object);
    tween->setDuration(duration);
    return add(std::move(tween));
}

TweenHandle TweenRunner::shakeScale(TweenTarget object, float duration, const glm::vec3& strength, float vibrato,
                                    float randomness, bool fadeOut) {
    return shake(object, true, duration, strength, vibrato, randomness, fadeOut);
}

TweenHandle TweenRunner::shakeScale(TweenTarget object, float duration, float strength, float vibrato,
                                    float randomness, bool fadeOut) {
    return shake(object, true, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

TweenHandle TweenRunner::shakePosition(TweenTarget object, float duration, const glm::vec3& strength, float vibrato,
                                       float randomness, bool fadeOut) {
    return shake(object, false, duration, strength, vibrato, randomness, fadeOut);
}

TweenHandle TweenRunner::shakePosition(TweenTarget object, float duration, float strength, float vibrato,
                                       float randomness, bool fadeOut) {
    return shake(object, false, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

// Builds on the ordinary To tween by giving it a getter that returns the constant `from`, so no
// property has to be read. Unlike the transform tweens, it passes an empty owner on unchanged.
TweenHandle TweenRunner::value(float from, float to, float duration, std::function<void(float)> onValue,
                               TweenTarget owner) {
    std::function<float()> get = [from] { return from; };
    // Calling an empty std::function throws, so a missing onValue is skipped and the tween still
    // runs its time.
    std::function<void(const float&)> set = [fn = std::move(onValue)](const float& v) {
        if (fn) fn(v);
    };
    return makeValue<float>(owner, std::move(get), std::move(set), to, ValueMode::To, duration);
}

// ---- sequences ---------------------------------------------------------------------------------

SequenceHandle TweenRunner::sequence(TweenTarget owner) {
    auto seq = std::make_unique<Sequence>();
    seq->setTarget(owner);
    // A sequence is stored and stepped like any other tween; its id is wrapped again so that the
    // caller gets the building methods.
    return SequenceHandle(this, add(std::move(seq)).id());
}

// The gate that every building call passes first. It returns the sequence only while it is alive,
// is not a part itself and has not started; otherwise it logs why and returns null, and the caller
// must stop there.
Sequence* TweenRunner::buildable(const SequenceHandle& handle, std::uint64_t partId) {
    // The cast also gives null when the id is unknown or names a tween that is not a sequence.
    auto* seq = dynamic_cast<Sequence*>(find(handle.id()));
    if (!seq || seq->dead()) {
        refuse(handle.id(), partId, "it has ended or was never made");
        return nullptr;
    }
    if (seq->parent()) {
        refuse(handle.id(), partId, "it is itself a part of a sequence now; build it before adding it");
        return nullptr;
    }
    // A negative position marks a tween that has not started yet.
    if (seq->position() >= 0.0) {
        refuse(handle.id(), partId, "it has already started; build it in the statement that makes it");
        return nullptr;
    }
    return seq;
}

std::unique_ptr<Tween> TweenRunner::takeTopLevel(const Tween* tween) {
    // The slot is left empty rather than erased: a step may be walking this list right now.
    for (auto* list : {&active_, &pending_}) {
        for (auto& slot : *list) {
            // Moving out leaves a null slot. The loops over these lists therefore test for null,
            // and purge drops the slot later.
            if (slot.get() == tween) return std::move(slot);
        }
    }
    return nullptr;
}

// Moves a top-level tween into a sequence. All the checks on its state come before takeTopLevel,
// so a part refused by them stays in its list and goes on playing by itself.
void TweenRunner::addPart(const SequenceHandle& handle, TweenHandle partHandle, Placement placement, double at) {
    Sequence* seq = buildable(handle, partHandle.id());
    if (!seq) return;
    Tween* part = find(partHandle.id());
    if (!part || part->dead()) return refuse(handle.id(), partHandle.id(), "it has ended or was never made");
    if (part == seq) return refuse(handle.id(), partHandle.id(), "a sequence cannot be a part of itself");
    if (part->parent()) return refuse(handle.id(), partHandle.id(), "it is already a part of a sequence");
    if (part->position() >= 0.0) {
        return refuse(handle.id(), partHandle.id(), "it has already started playing on its own");
    }
    std::unique_ptr<Tween> owned = takeTopLevel(part);
    if (!owned) return refuse(handle.id(), partHandle.id(), "it does not belong to this runner");
    // `at` counts for Placement::At alone. If end() gives 1.5 and lastStart() gives 0.5, Append
    // places the part at 1.5, Join at 0.5, and At with `at` = 1 at 1.
    const double when = placement == Placement::Append ? seq->end()
                        : placement == Placement::Join ? seq->lastStart()
                                                       : at;
    seq->place(when, std::move(owned));
}

void TweenRunner::addInterval(const SequenceHandle& handle, float seconds) {
    if (Sequence* seq = buildable(handle, 0)) seq->addInterval(seconds);
}

void TweenRunner::addCall(const SequenceHandle& handle, std::function<void()> fn, Placement placement, double at) {
    Sequence* seq = buildable(handle, 0);
    if (!seq) return;
    // Any placement other than Append uses `at`.
    seq->placeCall(placement == Placement::Append ? seq->end() : at, std::move(fn));
}

// ---- control -----------------------------------------------------------------------------------

Tween* TweenRunner::find(std::uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void TweenRunner::kill(TweenHandle handle, bool complete) {
    Tween* t = find(handle.id());
    if (!t || t->dead()) return;
    if (t->parent()) {
        t->die();  // a part cannot end its sequence's timeline; it just stops writing
        return;
    }
    if (complete) {
        if (t->busy_) {
            // Killed with completion from inside its own step: it finishes that step, then completes.
            t->completeRequested_ = true;
            return;
        }
        // While this is set, a completing kill made from one of the tween's own callbacks only
        // leaves a request instead of running completeNow a second time inside itself.
        t->busy_ = true;
        t->completeNow();
        t->busy_ = false;
    }
    // Only a mark for a top-level tween: its list still owns it until purge, so a callback of it
    // that is running now keeps its memory.
    t->die();
}

// The count covers top-level tweens only; parts silenced inside a sequence are not added to it. A
// sequence whose own target matches is killed whole.
int TweenRunner::killTweensOf(const TweenTarget& target, bool complete) {
    int killed = 0;
    for (auto* list : {&active_, &pending_}) {
        // By index over the tweens there now: completion callbacks may make new ones (those live on).
        const std::size_t n = list->size();
        for (std::size_t i = 0; i < n; ++i) {
            // Fetched from the list anew each turn, since a callback may have made the list grow
            // and so moved its slots.
            Tween* t = (*list)[i].get();
            if (!t || t->dead()) continue;
            if (t->target() == target) {
                kill(TweenHandle(this, t->id()), complete);
                ++killed;
            } else if (auto* seq = dynamic_cast<Sequence*>(t)) {
                seq->killPartsOf(target);
            }
        }
    }
    return killed;
}

void TweenRunner::killAll(bool complete) {
    for (auto* list : {&active_, &pending_}) {
        // Fixed before the loop: outside a step new tweens join the list being walked, and a
        // completion callback that always makes another tween would keep the loop from ending.
        const std::size_t n = list->size();
        for (std::size_t i = 0; i < n; ++i) {
            if (Tween* t = (*list)[i].get()) kill(TweenHandle(this, t->id()), complete);
        }
    }
}

void TweenRunner::pause(TweenHandle handle) {
    Tween* t = find(handle.id());
    // step looks at the paused flag of top-level tweens only, so a part is left alone here.
    if (t && !t->parent()) t->setPaused(true);
}

void TweenRunner::resume(TweenHandle handle) {
    Tween* t = find(handle.id());
    if (t && !t->parent()) t->setPaused(false);
}

bool TweenRunner::isPlaying(TweenHandle handle) const {
    const Tween* t = find(handle.id());
    return t && t->playing();
}

std::size_t TweenRunner::count() const {
    std::size_t n = 0;
    for (const auto* list : {&active_, &pending_}) {
        for (const auto& t : *list) {
            // Emptied slots, killed tweens and tweens whose target has gone stay in the lists
            // until a purge, so the list sizes alone would count too many.
            if (t && !t->dead() && t->target().alive()) ++n;
        }
    }
    return n;
}

// ---- stepping ----------------------------------------------------------------------------------

void TweenRunner::step(float dt) {
    // The hook hands over game time only, so real time is read here, once for all the unscaled
    // tweens of this step.
    const double real = scene_.clock().unscaledDeltaTime();
    stepping_ = true;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i].get();
        // Empty if a callback earlier in this step put the tween into a sequence, dead if one
        // killed it.
        if (!t || t->dead()) continue;
        if (!t->target().alive()) {
            t->die();  // a paused tween goes with its target too
            continue;
        }
        if (t->paused()) continue;
        t->busy_ = true;
        // seek takes a time to go to, not an amount to add: from position 0.5 with a dt of 0.02 it
        // goes to 0.52. The max lets a tween that has not started count from 0, so its first step
        // goes to 0.02.
        t->seek(std::max(t->position(), 0.0) + (t->unscaled() ? real : static_cast<double>(dt)));
        // A plain kill that follows the request in the same step wins: the tween is dead by then
        // and is not completed.
        if (t->completeRequested_ && !t->dead()) t->completeNow();
        t->busy_ = false;
        // The request is tested as well, so a tween told to complete dies here whatever finished()
        // says.
        if (t->finished() || t->completeRequested_) t->die();
    }
    // Until here, tweens made by callbacks went to pending_; purge now moves them over, and they
    // take their first step in the next stage.
    stepping_ = false;
    purge();
}

void TweenRunner::purge() {
    // Only here, between steps, is a tween's memory freed: no callback of it can be running.
    auto gone = [](const std::unique_ptr<Tween>& t) { return !t || t->dead(); };
    // Keeps the order of the tweens that remain, and the pending ones go on behind them, so
    // stepping follows the order of making.
    std::erase_if(active_, gone);
    // A tween killed, or taken into a sequence, while still pending is passed over here and never
    // joins the active list.
    for (auto& t : pending_) {
        if (!gone(t)) active_.push_back(std::move(t));
    }
    // Frees the dead tweens that were passed over, along with the slots emptied by the moves.
    pending_.clear();
}

}  // namespace engine
