/*
 * Owns the scene objects and drives their components through their lifecycle. The constructor
 * hooks physics steps, ticks, routines and end-of-frame destruction into the frame loop. A
 * component gets onCreate on registration or when its batch ends; refreshRunning then decides
 * whether it runs and enters it in the start queue and frame lists. Destruction has two phases:
 * marking empties handles and stops routines at once, while flushDestroyed runs the callbacks and
 * frees the memory. Callbacks may change the scene, so the loops around them work on copies,
 * handles or adjustable positions.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

namespace {
// Objects start with it, and most keep it: it is not indexed.
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

Scene::Scene(std::uint64_t seed)
    : scheduler_(clock_), loop_(clock_), random_(seed), effectsRandom_(seed ^ 0x9e3779b97f4a7c15ULL) {
    loop_.addHook(FrameStage::PhysicsStep, HookOrder::SceneStep, "scene.physicsStep", [this](float) { physicsStep(); });
    loop_.addHook(FrameStage::Tick, HookOrder::SceneTick, "scene.tick", [this](float dt) { tick(dt); });
    loop_.addHook(FrameStage::Routines, HookOrder::SceneRoutines, "scene.routines",
                  [this](float) { scheduler_.update(); });
    loop_.addHook(FrameStage::EndOfFrame, HookOrder::SceneDestroys, "scene.destroy", [this](float) { endOfFrame(); });
}

Scene::~Scene() {
    // Marks every root and flushes at once, so that the last onDisable and onDestroy calls still
    // find a working scene. The systems go after that, last one first.
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) {
        if (!root->destroyed()) markDestroyed(*root);
    }
    flushDestroyed();
    while (!systems_.empty()) systems_.pop_back();
}

// ---- creation ---------------------------------------------------------------------------------

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& o = *objects_.back();
    // flushDestroyed finds the object in objects_ by this position, and rewrites it when it moves
    // another object there.
    o.ownedAt_ = objects_.size() - 1;
    if (parent) {
        o.transform_.parent_ = parent;
        o.transform_.localChanged_ = true;
        parent->transform_.children_.push_back(&o);
        o.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&o);
    }
    return o;
}

void Scene::beginBatch() { ++batchDepth_; }

void Scene::endBatch() {
    // Batches nest: only the outermost end does the work, and an end without a begin is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Taken out first: an onCreate that builds objects of its own opens a fresh batch.
    std::vector<Component*> made;
    made.swap(batch_);
    // Handles, because an onCreate may destroy a component made later in the batch. Its handle
    // then reads empty, and both passes below skip it.
    std::vector<ComponentRefBase> alive;
    alive.reserve(made.size());
    for (Component* c : made) alive.emplace_back(c);
    for (std::size_t i = 0; i < made.size(); ++i) {
        Component* c = static_cast<Component*>(alive[i].getBase());
        if (!c || c->created_) continue;
        c->created_ = true;
        c->onCreate();
    }
    // A second pass, so that every onCreate of the batch has run before this loop delivers the
    // first onEnable.
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (Component* c = alive[i].getBase()) refreshRunning(*c);
    }
}

void Scene::registerComponent(Component& c) {
    if (batchDepth_ > 0) {
        batch_.push_back(&c);
        return;
    }
    c.created_ = true;
    c.onCreate();
    if (!c.destroyed_) refreshRunning(c);
}

// ---- running state ----------------------------------------------------------------------------

void Scene::refreshRunning(Component& c) {
    // Compares what should hold with what was last delivered, so calling this again without a
    // change does nothing. The created_ test keeps a component that still waits in a batch from
    // getting onEnable before its onCreate.
    const bool shouldRun =
        c.created_ && c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_ && !c.object_->destroyed_;
    if (shouldRun == c.enableDelivered_) return;
    // Recorded before the callback: if onEnable or onDisable leads back here, the nested call sees
    // the new state and does not deliver it twice.
    c.enableDelivered_ = shouldRun;
    if (shouldRun) {
        if (!c.started_) queueStart(c);
        // Switching off does not take the component out of the frame lists. The passes skip it and
        // drop it when they finish, so a component switched off and on in between is still listed,
        // and inTickers_ prevents a second entry.
        if (!c.noTick_ && !c.inTickers_) {
            tickers_.add(c);
            c.inTickers_ = true;
        }
        if (!c.noPhysicsStep_ && !c.inSteppers_) {
            steppers_.add(c);
            c.inSteppers_ = true;
        }
        c.onEnable();
    } else {
        c.onDisable();
    }
}

void Scene::refreshActivation(SceneObject& root) {
    // First every flag of the subtree, so callbacks see a consistent tree; then the callbacks.
    std::vector<SceneObject*> changed;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        const bool parentActive = !o->transform_.parent_ || o->transform_.parent_->activeInHierarchy_;
        const bool now = o->activeSelf_ && parentActive;
        // Below the root, an object whose flag stays the same ends its branch, since its children
        // depend only on that flag and their own switch. The root's children are looked at in any
        // case.
        if (now == o->activeInHierarchy_ && o != &root) continue;
        if (now != o->activeInHierarchy_) changed.push_back(o);
        o->activeInHierarchy_ = now;
        // Pushed in reverse, so that they come off the stack in child order.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) {
            stack.push_back(*it);
        }
    }
    // Handles, because a callback may destroy objects further down the list; those read empty and
    // are skipped.
    std::vector<ObjectRef> refs(changed.begin(), changed.end());
    for (const ObjectRef& ref : refs) {
        SceneObject* o = ref.get();
        if (!o) continue;
        // The size is read anew each time, so a component added to this object by a callback is
        // reached too.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Routines belong to the active object: leaving the hierarchy ends them.
            if (!o->activeInHierarchy_) scheduler_.stopOwnedBy(c.serial_);
            refreshRunning(c);
        }
    }
}

void Scene::reparent(SceneObject& object, SceneObject* parent, bool keepWorld) {
    if (parent == object.transform_.parent_) return;
    if (parent && parent->transform().isChildOf(object.transform())) return;  // would make a loop
    // Read before the links change, since the world values come from the old parent chain.
    const glm::vec3 worldPos = object.transform_.position();
    const glm::quat worldRot = object.transform_.rotation();
    const glm::vec3 worldScale = object.transform_.lossyScale();

    if (SceneObject* old = object.transform_.parent_) {
        auto& siblings = old->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    }
    object.transform_.parent_ = parent;
    object.transform_.localChanged_ = true;
    if (parent) {
        parent->transform_.children_.push_back(&object);
    } else {
        roots_.push_back(&object);
    }
    if (keepWorld) {
        object.transform_.setPosition(worldPos);
        object.transform_.setRotation(worldRot);
        const glm::vec3 parentScale = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
        glm::vec3 local = worldScale;
        for (int i = 0; i < 3; ++i) {
            // With a world scale of 6 under a parent scale of 2 the local scale becomes 3. A
            // parent scale of 0 cannot be divided out, so that axis keeps the world value.
            if (parentScale[i] != 0.0f) local[i] = worldScale[i] / parentScale[i];
        }
        object.transform_.localScale_ = local;
        object.transform_.localChanged_ = true;
    }
    // The new parent may be active where the old one was not, or the reverse. This comes last so
    // that the callbacks see the object in its final place.
    refreshActivation(object);
}

// ---- per-frame stages -------------------------------------------------------------------------

void Scene::FrameList::add(Component& c) {
    // The list stays sorted by serial, so components are called in the order they were made,
    // whatever order they were switched on in.
    const auto it = std::upper_bound(items.begin(), items.end(), c.serial_,
                                     [](std::uint64_t s, const Component* x) { return s < x->serial_; });
    const auto place = static_cast<std::size_t>(it - items.begin());
    items.insert(it, &c);
    // Switched on again during a pass: it is called in this pass if its place is still ahead, as if it
    // had never left the list; one made during the pass waits for the next.
    if (!walking || c.serial_ >= limit) return;
    // An insertion at or before the current place pushes the current item one to the right, and
    // `at` must follow it or that item would be called twice. With at = 2, end = 5 and place = 1,
    // the pass goes on with at = 3 and end = 6.
    if (place <= at) ++at;
    ++end;
}

void Scene::FrameList::begin() {
    walking = true;
    at = 0;
    end = items.size();
    // Components made during the pass get this serial or a higher one. They sort behind the items
    // present now, beyond `end`, so the pass does not reach them.
    limit = Component::nextSerial();
}

void Scene::physicsStep() {
    FrameList& list = steppers_;
    list.begin();
    for (; list.at < list.end; ++list.at) {
        Component* c = list.items[list.at];
        // Checked at the moment of the call, because an earlier callback in this pass may have
        // switched the component off or destroyed it. Since onStart runs from tick, a new
        // component gets no physics step before that.
        if (c->enableDelivered_ && c->started_ && !c->destroyed_ && !c->noPhysicsStep_) c->onPhysicsStep();
    }
    list.walking = false;
    // Entries leave only after the walk, when no position depends on them. The flag must be
    // cleared along with the entry, or refreshRunning would not add the component again.
    std::erase_if(list.items, [](Component* c) {
        const bool leaves = c->noPhysicsStep_ || !c->enableDelivered_ || c->destroyed_;
        if (leaves) c->inSteppers_ = false;
        return leaves;
    });
}

void Scene::queueStart(Component& c) {
    // A component switched off and on again before its start keeps its first entry.
    if (c.startQueued_) return;
    c.startQueued_ = true;
    // While serial 4 starts and 9 waits, a 7 switched on by it goes between them and starts in
    // this pass. A 2 lies behind the current place, so it goes to startQueue_ and waits for the
    // next frame.
    if (startingNow_ && c.serial_ < startLimit_ && c.serial_ > starting_[startingAt_].serial) {
        // Switched on by a start this frame, and made after the one starting now: starts in this same
        // pass, in its place, as it would if the pass looked at every component that has not started.
        auto at = std::upper_bound(starting_.begin() + static_cast<std::ptrdiff_t>(startingAt_) + 1, starting_.end(),
                                   c.serial_, [](std::uint64_t s, const Starting& x) { return s < x.serial; });
        starting_.insert(at, Starting{ComponentRefBase(&c), c.serial_});
        return;
    }
    // Mostly switched on in the order they were made: the back is where it goes.
    startQueue_.insert(std::upper_bound(startQueue_.begin(), startQueue_.end(), c.serial_,
                                        [](std::uint64_t s, const Component* x) { return s < x->serial_; }),
                       &c);
}

void Scene::runStarts() {
    // Taken out first: components made by a start wait for the next frame.
    starting_.clear();
    // Handles, because an onStart may destroy a component whose turn is still to come.
    for (Component* c : startQueue_) starting_.push_back({ComponentRefBase(c), c->serial_});
    startQueue_.clear();
    startLimit_ = Component::nextSerial();
    startingNow_ = true;
    for (startingAt_ = 0; startingAt_ < starting_.size(); ++startingAt_) {
        Component* c = starting_[startingAt_].component.getBase();
        if (!c) continue;
        c->startQueued_ = false;
        // Switched off again before its turn: it is queued anew when it next switches on.
        if (c->started_ || !c->enableDelivered_) continue;
        // Set before the callback, so that an onStart that switches its component off and on does
        // not queue a second start.
        c->started_ = true;
        c->onStart();
    }
    startingNow_ = false;
    starting_.clear();
}

void Scene::tick(float dt) {
    // Starts come before ticks, so a component started here can get its first onTick in the same
    // frame. One switched on for the first time by an onTick is not started yet, and waits for the
    // next frame.
    if (!startQueue_.empty()) runStarts();
    FrameList& list = tickers_;
    list.begin();
    for (; list.at < list.end; ++list.at) {
        Component* c = list.items[list.at];
        if (c->enableDelivered_ && c->started_ && !c->destroyed_ && !c->noTick_) c->onTick(dt);
    }
    list.walking = false;
    // The base onTick sets noTick_, so a component whose class has none of its own leaves the list
    // after its first call.
    std::erase_if(list.items, [](Component* c) {
        const bool leaves = c->noTick_ || !c->enableDelivered_ || c->destroyed_;
        if (leaves) c->inTickers_ = false;
        return leaves;
    });
}

void Scene::endOfFrame() {
    if (!delayed_.empty()) {
        const double now = clock_.time();
        std::vector<DelayedDestroy> due;
        std::erase_if(delayed_, [&](const DelayedDestroy& d) {
            // The object went some other way before its time came, so the request lapses.
            if (!d.object) return true;
            // The margin absorbs rounding in the due time: at time 2.0 an entry due at 2.0000004
            // goes now, not a frame later.
            if (d.due > now + 1e-6) return false;
            due.push_back(d);
            return true;
        });
        for (const DelayedDestroy& d : due) {
            if (SceneObject* o = d.object.get()) markDestroyed(*o);
        }
    }
    flushDestroyed();
}

// ---- destruction ------------------------------------------------------------------------------

void Scene::destroy(SceneObject& object, float delay) {
    if (object.destroyed_) return;
    // A delay of zero or less marks the object right away. A delayed object stays fully alive,
    // handles included, until its time comes.
    if (delay > 0.0f) {
        delayed_.push_back({object.ref(), clock_.time() + delay});
        return;
    }
    markDestroyed(object);
}

void Scene::destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    scheduler_.stopAllTouching(c.serial_);
    // From here on handles to the component read empty, while its memory and its last callbacks
    // wait for flushDestroyed.
    detail::releaseComponentSlot(c.index_);
    c.index_ = 0;
    doomedComponents_.push_back(&c);
}

void Scene::markDestroyed(SceneObject& object) {
    if (object.destroyed_) return;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // A child destroyed earlier was queued in doomed_ itself and its subtree was marked with
        // it, so the branch is left out.
        if (o->destroyed_) continue;
        o->destroyed_ = true;
        detail::releaseObjectSlot(o->index_);
        o->index_ = 0;
        for (auto& c : o->components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            scheduler_.stopAllTouching(c->serial_);
            detail::releaseComponentSlot(c->index_);
            c->index_ = 0;
        }
        for (SceneObject* child : o->transform_.children_) stack.push_back(child);
    }
    // Only the top of the subtree is queued; flushDestroyed walks down from it.
    doomed_.push_back(&object);
}

void Scene::flushDestroyed() {
    if (doomed_.empty() && doomedComponents_.empty()) return;
    std::vector<Component*> lone;
    std::vector<SceneObject*> gone;  // every object of every destroyed subtree
    // Destroy callbacks may destroy more; keep going until nothing is left. Memory is freed only at
    // the end, so every callback can still look at anything destroyed in the same flush.
    while (!doomed_.empty() || !doomedComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapped out because the callbacks below may add entries while this list is walked; the
        // outer loop picks those up in its next round.
        comps.swap(doomedComponents_);
        for (Component* c : comps) {
            if (c->enableDelivered_) {
                c->enableDelivered_ = false;
                c->onDisable();
            }
            // No onDestroy without an onCreate: a component destroyed while still waiting in a
            // batch is only freed.
            if (c->created_) c->onDestroy();
            lone.push_back(c);
        }

        std::vector<SceneObject*> roots;
        roots.swap(doomed_);
        for (SceneObject* root : roots) {
            // Callbacks in tree order: every onDisable of the subtree, then every onDestroy.
            std::vector<SceneObject*> order;
            std::vector<SceneObject*> stack{root};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                order.push_back(o);
                for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) {
                    stack.push_back(*it);
                }
            }
            for (SceneObject* o : order) {
                for (auto& c : o->components_) {
                    if (c->enableDelivered_) {
                        c->enableDelivered_ = false;
                        c->onDisable();
                    }
                }
            }
            for (SceneObject* o : order) {
                for (auto& c : o->components_) {
                    if (c->created_) c->onDestroy();
                }
            }
            // Detached after the callbacks, so that they can still reach the parent, and before
            // the memory goes, so that a surviving parent keeps no pointer to it.
            unlink(*root);
            gone.insert(gone.end(), order.begin(), order.end());
        }
    }
    auto doomed = [](Component* c) { return c->destroyed_; };
    // These lists hold plain pointers, so the destroyed must leave them before anything is freed.
    std::erase_if(tickers_.items, doomed);
    std::erase_if(steppers_.items, doomed);
    std::erase_if(startQueue_, doomed);
    std::erase_if(batch_, doomed);
    std::erase_if(roots_, [](SceneObject* o) { return o->destroyed_; });
    // Comes before the objects are freed, since it reads the owner of each component.
    for (Component* c : lone) {
        SceneObject* o = c->object_;
        if (o->destroyed_) continue;  // goes with its object below
        auto& list = o->components_;
        std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    // Only the destroyed are looked at, not every object the scene holds: the last owned object takes
    // each one's place. A subtree destroyed inside another one destroyed in the same flush is listed twice.
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    for (SceneObject* o : gone) {
        if (!o->destroyed_) continue;  // put under a destroyed object after it was marked: not ours to free
        // The tag index holds plain pointers as well. Retagging to kUntagged takes the object out
        // and adds it nowhere.
        if (o->tag_ != kUntagged) retag(*o, kUntagged);
        const std::size_t at = o->ownedAt_;
        // With five objects and at = 1, the object at 4 moves to 1, which frees the one there, and
        // its ownedAt_ becomes 1. If the object is already last, pop_back alone frees it.
        if (at + 1 != objects_.size()) {
            objects_[at] = std::move(objects_.back());
            objects_[at]->ownedAt_ = at;
        }
        objects_.pop_back();
    }
}

void Scene::unlink(SceneObject& root) {
    // A root without a parent needs nothing here: flushDestroyed sweeps destroyed objects out of
    // roots_ in one go.
    if (SceneObject* parent = root.transform_.parent_) {
        auto& siblings = parent->transform_.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root), siblings.end());
        root.transform_.parent_ = nullptr;
        root.transform_.localChanged_ = true;
    }
}

// ---- persistence, lookup, templates -----------------------------------------------------------

void Scene::keepAcrossLoads(SceneObject& object) {
    // Unloading looks at the flag of roots only, so a child must become a root first; it keeps its
    // world placement.
    if (object.transform_.parent_) reparent(object, nullptr, true);
    object.persistent_ = true;
}

void Scene::unloadLevelObjects() {
    for (SceneObject* root : std::vector<SceneObject*>(roots_)) {
        if (!root->persistent_ && !root->destroyed_) markDestroyed(*root);
    }
    // Flushed now and not at the end of the frame, so the old level's objects are freed before
    // this returns.
    flushDestroyed();
}

SceneObject* Scene::find(std::string_view path) const {
    // For "A/B/C" the head "A" is matched against the roots and "B/C" is left to the root's
    // transform. Without a slash the head is the whole path.
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* root : roots_) {
        if (root->destroyed_ || root->name_ != head) continue;
        if (slash == std::string_view::npos) return root;
        // If this root has no such descendant, the search goes on with later roots of the same
        // name.
        if (Transform* t = root->transform_.find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

// Active objects in tree order (roots in creation order, each followed by its children), until `visit`
// returns true; the object it stopped at, or null.
template <class Visit>
SceneObject* Scene::walkActive(Visit&& visit) const {
    std::vector<SceneObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // Skipping an object skips its whole subtree, since its children are never pushed.
        if (o->destroyed_ || !o->activeInHierarchy_) continue;
        if (visit(*o)) return o;
        const auto& ch = o->transform_.children_;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

void Scene::retag(SceneObject& object, std::string_view tag) {
    // Moves the object between the lists of the index only. tag_ is read as the old tag and not
    // written, so this must run before tag_ changes.
    if (object.tag_ != kUntagged) {
        auto it = tagged_.find(object.tag_);
        if (it != tagged_.end()) std::erase(it->second, &object);
    }
    if (tag != kUntagged) tagged_[std::string(tag)].push_back(&object);
}

std::vector<SceneObject*> Scene::taggedActive(std::string_view tag) const {
    std::vector<SceneObject*> found;
    const auto it = tagged_.find(tag);
    if (it == tagged_.end()) return found;
    for (SceneObject* o : it->second) {
        if (!o->destroyed_ && o->activeInHierarchy_) found.push_back(o);
    }
    // The index keeps objects in the order they were tagged, so two or more hits have to be sorted
    // into tree order.
    if (found.size() < 2) return found;
    // Tree order is the order of the paths from the roots: the root's place, then each child's.
    auto path = [this](const SceneObject* o) {
        std::vector<std::size_t> p;
        // Collected from the object upward and then reversed. The third child of the first child
        // of the second root gets {1, 0, 2}.
        for (; o->transform_.parent_; o = o->transform_.parent_) {
            const auto& siblings = o->transform_.parent_->transform_.children_;
            p.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
        }
        p.push_back(static_cast<std::size_t>(std::find(roots_.begin(), roots_.end(), o) - roots_.begin()));
        std::reverse(p.begin(), p.end());
        return p;
    };
    std::vector<std::pair<std::vector<std::size_t>, SceneObject*>> keyed;
    keyed.reserve(found.size());
    for (SceneObject* o : found) keyed.emplace_back(path(o), o);
    // Vectors compare element by element and a prefix comes first, so a parent {1} sorts before
    // its child {1, 0}. No two objects share a path, so there are no ties.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) found[i] = keyed[i].second;
    return found;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    // Untagged objects are not in the index, so this walks the tree and stops at the first match.
    if (tag == kUntagged) return walkActive([&](const SceneObject& o) { return o.tag_ == tag; });
    const std::vector<SceneObject*> found = taggedActive(tag);
    return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    if (tag != kUntagged) return taggedActive(tag);
    walkActive([&](SceneObject& o) {
        if (o.tag_ == tag) out.push_back(&o);
        // Returning false keeps the walk going through the whole tree.
        return false;
    });
    return out;
}

SceneObject* Scene::instantiate(const TemplateRef& tpl, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    // Without a factory or with an empty template nothing is built, so callers must be ready for
    // null.
    if (!factory_ || tpl.empty()) return nullptr;
    return factory_->instantiate(tpl, position, rotation, parent);
}

SceneObject* Scene::clone(const SceneObject& original, Transform* parent) {
    if (!factory_ || original.destroyed_) return nullptr;
    return factory_->clone(original, parent);
}

}  // namespace engine
