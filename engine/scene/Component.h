#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
class Volume;

// Behaviour attached to a scene object. Lifecycle: onCreate (once, right after its fields are set) →
// onEnable → onStart (once, before the first tick) → onTick every frame and onPhysicsStep every
// physics step → onDisable → onDestroy. It runs only while enabled and its object is active in the
// hierarchy.
class Component : public RoutineHost {
public:
    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }  // the scene object it is attached to
    Transform& transform() const;                     // that object's transform
    Scene& scene() const;                             // the scene the object lives in

    bool enabled() const { return enabled_; }  // its own switch
    void setEnabled(bool enabled);             // flips its own switch; onEnable / onDisable follow
    bool isActiveAndEnabled() const;           // enabled, object active in the hierarchy, not destroyed
    bool destroyed() const { return destroyed_; }  // marked for destruction
    ComponentRefBase refBase() const { return ComponentRefBase(index_, generation_); }  // its handle
    std::uint64_t routineHostId() const override { return serial_; }
    std::uint64_t serial() const { return serial_; }  // never reused within a run

    // Declares the fields that scene files set and clones copy; override and visit each field once.
    virtual void describe(FieldVisitor& fields);

    // Starts a timed routine owned by this component; it runs at once up to its first wait.
    // Nothing starts while the object is inactive or destroyed (an empty handle comes back).
    RoutineHandle startRoutine(Routine routine);
    // Ends one of the routines or calls this component started; safe if it has ended.
    void stopRoutine(RoutineHandle handle);
    // Ends every routine and call this component started.
    void stopAllRoutines();
    // True while that routine or call has not ended.
    bool isRunning(RoutineHandle handle) const;
    // Calls `method` on this component once, `delay` seconds from now.
    template <class T>
    RoutineHandle callLater(void (T::*method)(), float delay);
    // Calls `method` after `first` seconds, then every `every` seconds.
    template <class T>
    RoutineHandle callRepeating(void (T::*method)(), float first, float every);
    // Cancels this component's pending calls of `method`.
    template <class T>
    void cancelCalls(void (T::*method)());
    // True if a call of `method` is pending.
    template <class T>
    bool isCalling(void (T::*method)()) const;

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // The scene calls these on every running component; these versions do nothing and note that the
    // class does not need the call, so the scene stops making it (most components, the models first
    // among them, have no per-frame work). An override never calls them.
    virtual void onTick(float dt) {
        (void)dt;
        noTick_ = true;
    }
    virtual void onPhysicsStep() { noPhysicsStep_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Overlaps of this object's volumes with others in which one side is a trigger; `other` is the
    // other side's volume (its object and tag tell who it is). As with onTick, these versions note that
    // the class has none of its own, and the physics world stops making the call.
    virtual void onTriggerEnter(Volume& other) {
        (void)other;
        noTriggerEnter_ = true;
    }
    virtual void onTriggerStay(Volume& other) {
        (void)other;
        noTriggerStay_ = true;
    }
    virtual void onTriggerExit(Volume& other) {
        (void)other;
        noTriggerExit_ = true;
    }

private:
    friend class Scene;
    friend class SceneObject;
    friend class PhysicsWorld;
    RoutineScheduler& scheduler() const;
    static std::uint64_t nextSerial();  // the serial the next component made will get
    RoutineHandle scheduleCall(CallKey key, std::function<void()> fn, float delay, float period);

    SceneObject* object_ = nullptr;
    std::uint64_t serial_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool enableDelivered_ = false;  // onEnable ran and no onDisable since
    bool started_ = false;
    bool destroyed_ = false;
    // Bits, so that a component stays as small as it was: the frame loops walk thousands of them.
    bool noTick_ : 1 = false;          // its class has no onTick of its own
    bool noPhysicsStep_ : 1 = false;   // nor onPhysicsStep,
    bool noTriggerEnter_ : 1 = false;  // onTriggerEnter, onTriggerStay, onTriggerExit
    bool noTriggerStay_ : 1 = false;
    bool noTriggerExit_ : 1 = false;
    bool startQueued_ : 1 = false;     // in the scene's start queue
    bool inTickers_ : 1 = false;       // in the scene's list of components to tick
    bool inSteppers_ : 1 = false;      // in its list of components to call each physics step
};

template <class T>
RoutineHandle Component::callLater(void (T::*method)(), float delay) {
    T* self = static_cast<T*>(this);
    return scheduleCall(CallKey::of(method), [self, method] { (self->*method)(); }, delay, 0.0f);
}

template <class T>
RoutineHandle Component::callRepeating(void (T::*method)(), float first, float every) {
    T* self = static_cast<T*>(this);
    return scheduleCall(CallKey::of(method), [self, method] { (self->*method)(); }, first, every);
}

template <class T>
void Component::cancelCalls(void (T::*method)()) {
    scheduler().cancelCalls(serial_, CallKey::of(method));
}

template <class T>
bool Component::isCalling(void (T::*method)()) const {
    return scheduler().hasPendingCall(serial_, CallKey::of(method));
}

}  // namespace engine
