#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/ObjectFactory.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SceneSystem.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/RoutineScheduler.h"

namespace engine {

// Owns the scene objects of a run, their lifecycle, the clock, the routines and the frame loop.
// One Scene lives for the whole run; loading a level replaces its non-persistent objects.
class Scene {
public:
    explicit Scene(std::uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Clock& clock() { return clock_; }                    // game and real time
    const Clock& clock() const { return clock_; }        // game and real time
    RoutineScheduler& scheduler() { return scheduler_; }  // timed routines and delayed calls
    FrameLoop& loop() { return loop_; }                  // the frame order, for systems to hook into
    Random& random() { return random_; }                 // the seeded random source of play
    // A second seeded source for looks only (particles, shakes): an effect added or changed never
    // shifts the numbers play draws, so a replayed run keeps its course.
    Random& effectsRandom() { return effectsRandom_; }
    void frame(double dt) { loop_.runFrame(dt); }        // runs one whole frame of `dt` real seconds

    // A new empty object, active, at the origin, under `parent` or at the root.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Objects created between begin and end are all created before any is enabled.
    void beginBatch();
    void endBatch();                                     // creates, then enables, what the batch made

    // Marks the object and its children destroyed now (handles read empty); they go at the end of the
    // frame. With a delay, that happens at the end of the first frame `delay` game seconds later.
    void destroy(SceneObject& object, float delay = 0.0f);
    // Marks one component destroyed; it goes at the end of the frame.
    void destroy(Component& component);
    // Takes a root object (re-rooting a child) out of the level, so that it survives scene loads.
    void keepAcrossLoads(SceneObject& object);
    // Destroys every object not kept across loads, at once (the level loader's first step).
    void unloadLevelObjects();

    std::span<SceneObject* const> roots() const { return roots_; }  // root objects in creation order
    SceneObject* find(std::string_view path) const;                  // "Root/Child/Grandchild", or null
    SceneObject* findWithTag(std::string_view tag) const;            // first active object with the tag
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;  // every active one, in tree order
    template <class T>
    T* findComponent(bool includeInactive = false) const;              // first in tree order, or null
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;  // all, in tree order
    std::size_t objectCount() const { return objects_.size(); }        // live and marked objects

    void setFactory(ObjectFactory* factory) { factory_ = factory; }  // who builds templates and clones
    // A copy of a template; null if the template is empty or no factory is set.
    SceneObject* instantiate(const TemplateRef& tpl, const glm::vec3& position = glm::vec3(0.0f),
                             const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
    // A copy of a live object with its current fields; null if no factory is set.
    SceneObject* clone(const SceneObject& original, Transform* parent = nullptr);

    // The scene's system of type T, made on first use as T(scene); T derives from SceneSystem.
    template <class T>
    T& system();
    // The system of type T if it has been made, else null.
    template <class T>
    T* findSystem() const;

    // Frame stages; the frame loop calls them, tests may too.
    void physicsStep();   // onPhysicsStep of every running component
    void tick(float dt);  // pending onStart calls, then onTick of every running component
    void endOfFrame();    // due delayed destroys, then deferred destroys

private:
    friend class SceneObject;
    friend class Component;
    struct DelayedDestroy {
        ObjectRef object;
        double due;
    };

    void registerComponent(Component& c);
    void refreshRunning(Component& c);
    void queueStart(Component& c);
    void runStarts();
    void refreshActivation(SceneObject& root);
    void markDestroyed(SceneObject& object);
    void flushDestroyed();
    void unlink(SceneObject& root);
    void reparent(SceneObject& object, SceneObject* parent, bool keepWorld);
    void retag(SceneObject& object, std::string_view tag);  // before the object takes the new tag
    std::vector<SceneObject*> taggedActive(std::string_view tag) const;  // in tree order
    template <class T>
    void collectComponents(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    template <class Visit>
    SceneObject* walkActive(Visit&& visit) const;

    Clock clock_;
    RoutineScheduler scheduler_;
    // Systems go after the objects (the destructor empties the scene first), in reverse order of making.
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, SceneSystem*> systemsByType_;
    FrameLoop loop_;
    Random random_;
    Random effectsRandom_;
    ObjectFactory* factory_ = nullptr;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // in no set order
    std::vector<SceneObject*> roots_;
    // The objects of each tag but the default one, in no set order, destroyed ones until they are freed:
    // a look for a tag goes through these instead of through every object.
    struct TagHash {
        using is_transparent = void;  // looked up by string_view without making a string
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<SceneObject*>, TagHash, std::equal_to<>> tagged_;
    // The components a frame hook calls, in creation order: only those that run, and only until their
    // class turns out to have no such hook of its own. A component joins when it starts running and
    // leaves after the first pass that finds it stopped, so a level's thousands of switched-off or
    // hookless components cost nothing per frame.
    struct FrameList {
        std::vector<Component*> items;
        bool walking = false;     // a pass is under way
        std::size_t at = 0;       // the entry the pass calls now
        std::size_t end = 0;      // where the pass stops
        std::uint64_t limit = 0;  // components made from this serial on wait for the next pass
        void add(Component& c);   // in its place by serial; joins the pass under way if it existed before it
        void begin();             // starts a pass over the list as it stands
    };
    FrameList tickers_;
    FrameList steppers_;
    // Components that run and have not started: only these are looked at for onStart,
    // not every component that has never run (the switched-off panels, badges and bars of a level).
    std::vector<Component*> startQueue_;  // by serial, which is creation order
    struct Starting {
        ComponentRefBase component;  // a handle: a start may destroy anything
        std::uint64_t serial;
    };
    std::vector<Starting> starting_;  // the queue being started this frame
    std::size_t startingAt_ = 0;      // the entry of starting_ whose onStart runs now
    bool startingNow_ = false;
    std::uint64_t startLimit_ = 0;  // made from this serial on: waits for the next frame
    std::vector<Component*> batch_;          // made in the open batch, not yet created
    std::vector<SceneObject*> doomed_;       // marked, awaiting the end of the frame
    std::vector<Component*> doomedComponents_;
    std::vector<DelayedDestroy> delayed_;
    int batchDepth_ = 0;
};

template <class T>
void Scene::collectComponents(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    for (SceneObject* root : roots_) {
        if (root->destroyed()) continue;
        if (firstOnly) {
            if (T* t = root->getComponentInChildren<T>(includeInactive)) {
                out.push_back(t);
                return;
            }
        } else {
            auto all = root->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), all.begin(), all.end());
        }
    }
}

template <class T>
T& Scene::system() {
    auto it = systemsByType_.find(typeid(T));
    if (it != systemsByType_.end()) return static_cast<T&>(*it->second);
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    systems_.push_back(std::move(made));
    systemsByType_[typeid(T)] = &ref;
    return ref;
}

template <class T>
T* Scene::findSystem() const {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T>
T* Scene::findComponent(bool includeInactive) const {
    std::vector<T*> out;
    collectComponents(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Scene::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    collectComponents(out, includeInactive, false);
    return out;
}

}  // namespace engine
