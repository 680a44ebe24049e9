/*
 * Builds object descriptions into a scene in stages. Objects and components are made first, while
 * each component's JSON fields are queued together with the scope their references belong to. Once
 * the whole tree stands, the queue is read in order, references are resolved by path or by clone
 * number, and the optional check runs. A real build then ends the scene's batch, while a failed
 * build or a dry run destroys what it made before the batch ends. The stages share the lists of
 * scopes, built objects, pending reads and made components, which are not cleared between builds.
 */
#include "engine/assets/ObjectBuilder.h"

#include <utility>

#include "engine/assets/JsonFieldReader.h"
#include "engine/assets/JsonValues.h"
#include "engine/scene/Scene.h"

namespace engine {

using jsonvalues::shortText;
using nlohmann::json;

namespace {

std::vector<SceneObject*> childrenOf(const SceneObject& o) {
    std::vector<SceneObject*> out;
    out.reserve(o.transform().childCount());
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) {
        SceneObject& child = o.transform().child(i).object();
        if (!child.destroyed()) out.push_back(&child);
    }
    return out;
}

// Follows "a/b/c" down from the objects in `level`. Every step has to name exactly one object: with
// two siblings of that name, which one a reference meant would depend on file order.
bool walk(std::vector<SceneObject*> level, std::string_view path, SceneObject*& out, std::string& error) {
    // `path` is shortened at each step, so the messages need this copy of the whole.
    const std::string full(path);
    std::string sofar;
    SceneObject* at = nullptr;
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // A leading, trailing or doubled slash leaves an empty step: "a//b" gives "a", then "",
        // and stops here.
        if (step.empty()) {
            error = "malformed object path '" + full + "'";
            return false;
        }
        SceneObject* match = nullptr;
        int count = 0;
        // The loop goes on after the first match, because the count decides between missing, found
        // and ambiguous, and appears in the message.
        for (SceneObject* o : level) {
            if (o->name() != step) continue;
            if (!match) match = o;
            ++count;
        }
        const std::string under = sofar.empty() ? "" : " under '" + sofar + "'";
        if (count == 0) {
            error = "no object '" + full + "'";
            if (!sofar.empty()) error += " (nothing named '" + std::string(step) + "'" + under + ")";
            return false;
        }
        if (count > 1) {
            error = "ambiguous object path '" + full + "': " + std::to_string(count) + " objects named '" +
                    std::string(step) + "'" + under;
            return false;
        }
        at = match;
        sofar += (sofar.empty() ? "" : "/") + std::string(step);
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
        // For "arm/hand", the first round matches "arm" in the given level, and the second looks
        // for "hand" among the children of that object only.
        level = childrenOf(*at);
    }
    out = at;
    return true;
}

// Sets only what the file names, so a second call on the same object, as for an instance or
// override, keeps the earlier values of everything it leaves out.
void applySettings(SceneObject& o, const ObjectDesc::Settings& s) {
    if (s.tag) o.setTag(*s.tag);
    if (s.position) o.transform().setLocalPosition(*s.position);
    if (s.rotation) o.transform().setLocalRotation(*s.rotation);
    if (s.scale) o.transform().setLocalScale(*s.scale);
    if (s.active) o.setActive(*s.active);
}

}  // namespace

// Resolves the references of one pending read against the scope it was written in.
class ObjectBuilder::ScopeLinks final : public JsonFieldReader::Links {
public:
    ScopeLinks(ObjectBuilder& builder, const Scope& scope) : builder_(builder), scope_(scope) {}

    bool object(const json& value, SceneObject*& out, std::string& error) override {
        if (scope_.kind == Scope::Kind::Clone) return cloneObject(value, out, error);
        if (!value.is_string()) {
            error = "expected an object path or null, got " + shortText(value);
            return false;
        }
        return byPath(value.get_ref<const std::string&>(), out, error);
    }

    // In a file the path leads to an object and `pick` chooses the component on it. A clone's
    // reference already gives the component's number, so `pick` and `typeName` go unused there.
    bool component(const json& value, std::string_view typeName, Component* (*pick)(SceneObject&), Component*& out,
                   std::string& error) override {
        if (scope_.kind == Scope::Kind::Clone) return cloneComponent(value, out, error);
        if (!value.is_string()) {
            error = "expected an object path or null, got " + shortText(value);
            return false;
        }
        SceneObject* target = nullptr;
        const std::string& path = value.get_ref<const std::string&>();
        if (!byPath(path, target, error)) return false;
        out = pick(*target);
        if (!out) {
            error = "object '" + (path.empty() ? std::string(".") : path) + "' has no " + std::string(typeName) +
                    " component";
            return false;
        }
        return true;
    }

    TemplateRef templateAt(const std::string& path, const AssetError::Where& site) override {
        return builder_.templates_(path, site);
    }

private:
    bool byPath(std::string_view path, SceneObject*& out, std::string& error) const {
        if (scope_.kind == Scope::Kind::Template) {
            // Inside a template a path starts below its root; "" or "." is the root itself.
            if (path.starts_with("./")) path.remove_prefix(2);
            if (path.empty() || path == ".") {
                out = scope_.root;
                return true;
            }
            return walk(childrenOf(*scope_.root), path, out, error);
        }
        if (path.empty()) {
            error = "empty object path (write null for no object)";
            return false;
        }
        return walk(scope_.roots, path, out, error);
    }

    // Accepts 0 to size - 1 and returns false for a missing key, a non-integer or a negative
    // number. `out` is also written when the number is too large, so callers may use it only after
    // true.
    static bool indexAt(const json& value, const char* key, std::size_t size, std::size_t& out) {
        auto it = value.find(key);
        if (it == value.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return false;
        out = it->get<std::size_t>();
        return out < size;
    }

    bool cloneObject(const json& value, SceneObject*& out, std::string& error) const {
        std::size_t i = 0;
        if (value.is_object() && indexAt(value, "clone", builder_.built_.size(), i)) {
            // Relies on built_ having the order in which SubtreeLinks numbered the live objects:
            // {"clone": 2} is the third object built.
            out = builder_.built_[i];
            return true;
        }
        const auto& outside = builder_.snapshot_->outsideObjects;
        if (value.is_object() && indexAt(value, "outside", outside.size(), i)) {
            out = outside[i].get();
            return true;
        }
        error = "not a reference of a clone: " + shortText(value);
        return false;
    }

    bool cloneComponent(const json& value, Component*& out, std::string& error) const {
        std::size_t i = 0;
        std::size_t j = 0;
        // The order of these tests matters: built_[i] may be touched only after the first indexAt
        // has proved i to be in range.
        if (value.is_object() && indexAt(value, "clone", builder_.built_.size(), i) &&
            indexAt(value, "component", builder_.built_[i]->components().size(), j)) {
            out = builder_.built_[i]->components()[j].get();
            return true;
        }
        const auto& outside = builder_.snapshot_->outsideComponents;
        if (value.is_object() && indexAt(value, "outside", outside.size(), i)) {
            out = outside[i].getBase();
            return true;
        }
        error = "not a reference of a clone: " + shortText(value);
        return false;
    }

    ObjectBuilder& builder_;
    const Scope& scope_;
};

ObjectBuilder::ObjectBuilder(Scene& scene, const ComponentRegistry& registry, TemplateLoader templates,
                             ComponentCheck check)
    : scene_(scene), registry_(registry), templates_(std::move(templates)), check_(std::move(check)) {}

// Runs the build, then the reads, then the checks, and returns the result only if all three
// succeed. On an exception the caller gets no pointers to the destroyed objects, just the
// exception itself.
template <class Build>
auto ObjectBuilder::transaction(Build build) {
    scene_.beginBatch();
    decltype(build()) result{};
    try {
        result = build();
        readFields();
        runChecks();
    } catch (...) {
        rollBack();
        throw;
    }
    // Kept outside the try because rollBack ends the batch itself; inside, an exception from this
    // call would lead to ending it a second time.
    scene_.endBatch();
    return result;
}

// Same stages as transaction, so both meet the same errors, but rollBack runs on success as well
// and the build's result is dropped.
template <class Build>
void ObjectBuilder::dryRun(Build build) {
    scene_.beginBatch();
    try {
        build();
        readFields();
        runChecks();
    } catch (...) {
        rollBack();
        throw;
    }
    rollBack();
}

std::vector<SceneObject*> ObjectBuilder::buildSceneRoots(const AssetFile& file) {
    // scopes_ is a deque because adding at its end leaves references to earlier elements valid.
    // Nested template copies add scopes while this one is in use, and pending reads keep pointers
    // to it.
    Scope& scope = scopes_.emplace_back();
    scope.kind = Scope::Kind::SceneFile;
    for (const ObjectDesc& root : file.roots) {
        // The list is still incomplete while objects are being built. That does no harm, since
        // paths are looked up in it only in readFields.
        scope.roots.push_back(&buildObject(root, nullptr, file.path, scope, root.builtName(), 1));
    }
    return scope.roots;
}

std::vector<SceneObject*> ObjectBuilder::buildScene(const AssetFile& file) {
    return transaction([&] { return buildSceneRoots(file); });
}

void ObjectBuilder::checkScene(const AssetFile& file) {
    dryRun([&] { buildSceneRoots(file); });
}

void ObjectBuilder::checkTemplate(const AssetFile& file) {
    dryRun([&] { buildTemplateRoot(file, nullptr, 1); });
}

SceneObject* ObjectBuilder::buildTemplate(const AssetFile& file, SceneObject* parent, const glm::vec3& position,
                                          const glm::quat& rotation) {
    return transaction([&] {
        SceneObject& root = buildTemplateRoot(file, parent, 1);
        // Replaces the position and rotation that the template file gives its root; the file's
        // scale stays.
        root.transform().setPositionAndRotation(position, rotation);
        return &root;
    });
}

SceneObject* ObjectBuilder::buildClone(const ObjectDesc& desc, const LiveObjectWriter::Snapshot& snapshot,
                                       SceneObject* parent, const glm::vec3& position, const glm::quat& rotation,
                                       const glm::vec3& scale) {
    // Only the pointer is kept, and cloneObject and cloneComponent read through it during
    // readFields, so the snapshot must live until this call returns.
    snapshot_ = &snapshot;
    return transaction([&] {
        Scope& scope = scopes_.emplace_back();
        scope.kind = Scope::Kind::Clone;
        SceneObject& root = buildObject(desc, parent, "", scope, desc.name, 1);
        root.transform().setPositionAndRotation(position, rotation);
        // Turns the wanted world scale into a local one, axis by axis: 6 under a parent scale of 2
        // becomes 3. On an axis where the parent's scale is 0 the given value is used as it is,
        // which avoids dividing by zero.
        const glm::vec3 parentScale = parent ? parent->transform().lossyScale() : glm::vec3(1.0f);
        glm::vec3 local = scale;
        for (int i = 0; i < 3; ++i) {
            if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
        }
        root.transform().setLocalScale(local);
        return &root;
    });
}

SceneObject& ObjectBuilder::buildObject(const ObjectDesc& desc, SceneObject* parent, const std::string& file,
                                        Scope& scope, const std::string& path, int depth) {
    // The top object has depth 1, so exactly kMaxObjectDepth levels are allowed. An instance and
    // its template's root are one object, which is why buildInstance passes its depth on
    // unchanged.
    if (depth > kMaxObjectDepth) {
        throw AssetError({file, path}, "objects nested more than " + std::to_string(kMaxObjectDepth) +
                                           " deep (counting the parts of template instances)");
    }
    if (desc.instanceOf) return buildInstance(desc, parent, file, scope, path, depth);
    SceneObject& o = scene_.createObject(desc.name, parent);
    // Recorded at once, before anything below can throw, so that rollBack finds this object too.
    // Recording it ahead of its children also gives the order clone numbers depend on.
    built_.push_back(&o);
    applySettings(o, desc.settings);
    for (const ObjectDesc::ComponentDesc& c : desc.components) {
        std::unique_ptr<Component> made = registry_.create(c.type);
        if (!made) throw AssetError({file, path}, "unknown component type '" + c.type + "'");
        if (c.enabled) made->setEnabled(*c.enabled);
        // Attached inside the batch: it exists for references, but is not created until every
        // field of the build has been read.
        Component& added = o.attach(std::move(made));
        // Holds pointers to the description's JSON and to the scope, not copies, so the
        // description must stay alive and in place until readFields has run.
        if (!c.fields.empty()) pending_.push_back({&added, &c.fields, &scope, {file, path, c.type}});
        if (check_) {
            // Stores a position rather than a pointer, since made_ may move its elements as it
            // grows.
            madeIndex_.emplace(&added, made_.size());
            made_.push_back({&added, {file, path, c.type}});
        }
    }
    for (const ObjectDesc& child : desc.children) {
        // builtName() rather than name, because an instance without a name of its own would leave
        // a blank step in the path shown in messages.
        buildObject(child, &o, file, scope, path + "/" + child.builtName(), depth + 1);
    }
    return o;
}

SceneObject& ObjectBuilder::buildTemplateRoot(const AssetFile& file, SceneObject* parent, int depth) {
    // Each copy gets its own scope, so references written in the template resolve inside this
    // copy, even when the same template is used several times in one build.
    Scope& scope = scopes_.emplace_back();
    scope.kind = Scope::Kind::Template;
    const ObjectDesc& root = file.root();
    SceneObject& o = buildObject(root, parent, file.path, scope, root.builtName(), depth);
    // Known only after the whole copy is built. Nothing reads it earlier, because references wait
    // for readFields.
    scope.root = &o;
    return o;
}

SceneObject& ObjectBuilder::buildInstance(const ObjectDesc& desc, SceneObject* parent, const std::string& file,
                                          Scope& scope, const std::string& path, int depth) {
    // The template is built in full first, with any instances nested in it and their overrides.
    // The name, settings and overrides given here come afterwards and so replace the template's.
    SceneObject& o = buildTemplateRoot(*desc.instanceOf, parent, depth);
    if (!desc.name.empty()) o.setName(desc.name);
    applySettings(o, desc.settings);
    // Overrides are read after the template's own values, and resolve their references in the file
    // they are written in: a scene can point a copy's field at one of its own objects.
    for (const ObjectDesc::OverrideDesc& ov : desc.overrides) applyOverride(ov, o, file, scope, path);
    return o;
}

// Finds the object inside the instance and applies the settings at once. If a component is named,
// it also sets that component's switch and queues its fields. A path or component that is not
// found throws, which undoes the whole build.
void ObjectBuilder::applyOverride(const ObjectDesc::OverrideDesc& ov, SceneObject& instance, const std::string& file,
                                  Scope& scope, const std::string& path) {
    SceneObject* target = &instance;
    if (!ov.object.empty()) {
        std::string error;
        if (!walk(childrenOf(instance), ov.object, target, error)) {
            throw AssetError({file, path, "", ov.key + ".object"},
                             "override of an object inside the instance: " + error);
        }
    }
    // Used for messages: an override of "handle" in the instance "door" is reported at
    // "door/handle".
    const std::string targetPath = ov.object.empty() ? path : path + "/" + ov.object;
    applySettings(*target, ov.settings);
    if (ov.component.empty()) return;

    Component* chosen = nullptr;
    int seen = 0;
    for (const auto& c : target->components()) {
        if (registry_.nameOf(*c) != ov.component) continue;
        // Counts only components of the named type. With Light, Mesh, Light and index 1, the first
        // Light raises seen to 1, Mesh is skipped and the second Light is chosen. With index 2
        // nothing matches, and seen ends at 2, the number given in the message.
        if (seen++ == ov.index) {
            chosen = c.get();
            break;
        }
    }
    if (!chosen) {
        const std::string detail = seen == 0 ? "override: the object has no " + ov.component + " component"
                                             : "override: no " + ov.component + " component number " +
                                                   std::to_string(ov.index) + " (the object has " +
                                                   std::to_string(seen) + ")";
        throw AssetError({file, targetPath, "", ov.key}, detail);
    }
    if (ov.enabled) chosen->setEnabled(*ov.enabled);
    if (ov.fields.empty()) return;
    // Goes behind the template's own reads in the queue. Overrides of an inner instance are queued
    // before those of the instance around it, so the outermost file is read last.
    pending_.push_back({chosen, &ov.fields, &scope, {file, targetPath, ov.component}});
    // The last file to write a component's fields is the one to blame for what they name.
    if (auto it = madeIndex_.find(chosen); it != madeIndex_.end()) {
        made_[it->second].site = {file, targetPath, ov.component};
    }
}

// Must keep the queue's order: one component can have several entries, and later ones are meant to
// be read on top of earlier ones. Each read resolves its references in the scope stored with it.
void ObjectBuilder::readFields() {
    for (const PendingRead& p : pending_) {
        ScopeLinks links(*this, *p.scope);
        JsonFieldReader reader(*p.fields, links, p.where);
        reader.read(*p.component);
    }
}

void ObjectBuilder::runChecks() {
    // check_ may be empty, and calling an empty std::function throws. made_ has entries only when
    // a check was given, so the loop then does nothing.
    for (const Made& m : made_) check_(*m.component, m.site);
}

void ObjectBuilder::rollBack() {
    // Nothing built here has been created yet, so destroying it runs no callback of the failed file.
    for (SceneObject* o : built_) {
        // The list holds parents before their children, so an object that is already destroyed
        // when its turn comes is passed over.
        if (!o->destroyed()) scene_.destroy(*o);
    }
    // Has to come after the destroys: ending the batch is what creates the components of objects
    // still standing.
    scene_.endBatch();
    // Flushed now rather than at the end of the frame, so a failed load leaves nothing behind.
    scene_.endOfFrame();
}

}  // namespace engine
