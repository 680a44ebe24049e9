/*
 * Turns a live subtree into JSON in two passes over the same tree order. The first pass numbers
 * every object and component that is not destroyed; the second writes names, settings, transforms
 * and fields, and the field writer asks that numbering how to write each reference. Numbering has
 * to be complete before writing starts, because a field may refer to an object that is written
 * later.
 */
#include "engine/assets/LiveObjectWriter.h"

#include <unordered_map>
#include <utility>

#include "engine/assets/AssetError.h"
#include "engine/assets/JsonFieldWriter.h"
#include "engine/scene/SceneObject.h"

namespace engine {

using nlohmann::json;

namespace {

// Numbers the subtree in the order the builder will make it again, and writes references by number.
class SubtreeLinks final : public JsonFieldWriter::Links {
public:
    explicit SubtreeLinks(LiveObjectWriter::Snapshot& snapshot) : snapshot_(snapshot) {}

    // Depth first, parent before children: the root is 0, its first child 1, that child's own
    // child 2, the root's second child 3. ObjectBuilder fills its built_ list in this order, so
    // both sides must change together.
    void number(const SceneObject& o) {
        const int index = static_cast<int>(objects_.size());
        objects_.emplace(&o, index);
        int ci = 0;
        for (const auto& c : o.components()) {
            // A destroyed component takes no number because writeObject leaves it out too. If the
            // second of three is destroyed, the third gets 1, its place in the written list.
            if (!c->destroyed()) components_.emplace(c.get(), std::make_pair(index, ci++));
        }
        for (std::size_t i = 0; i < o.transform().childCount(); ++i) {
            const SceneObject& child = o.transform().child(i).object();
            if (!child.destroyed()) number(child);
        }
    }

    json object(const SceneObject& target) override {
        if (auto it = objects_.find(&target); it != objects_.end()) return json{{"clone", it->second}};
        // Pushed first, so size() - 1 is the new entry's place. Two references to the same outside
        // object make two entries.
        snapshot_.outsideObjects.push_back(target.ref());
        return json{{"outside", snapshot_.outsideObjects.size() - 1}};
    }

    json component(const Component& target) override {
        if (auto it = components_.find(&target); it != components_.end()) {
            return json{{"clone", it->second.first}, {"component", it->second.second}};
        }
        snapshot_.outsideComponents.push_back(target.refBase());
        return json{{"outside", snapshot_.outsideComponents.size() - 1}};
    }

private:
    LiveObjectWriter::Snapshot& snapshot_;
    std::unordered_map<const SceneObject*, int> objects_;
    std::unordered_map<const Component*, std::pair<int, int>> components_;
};

json writeObject(const SceneObject& o, const std::string& path, const ComponentRegistry& registry,
                 JsonFieldWriter& writer) {
    const Transform& t = o.transform();
    const glm::quat& q = t.localRotation();
    json out = {
        {"name", o.name()},
        {"tag", o.tag()},
        {"active", o.activeSelf()},
        {"position", {t.localPosition().x, t.localPosition().y, t.localPosition().z}},
        {"rotation", {q.x, q.y, q.z, q.w}},
        {"scale", {t.localScale().x, t.localScale().y, t.localScale().z}},
    };
    json comps = json::array();
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        const std::string_view type = registry.nameOf(*c);
        // Throwing ends the whole snapshot. Skipping the component instead would shift the numbers
        // of those after it away from what number() gave them.
        if (type.empty()) {
            const Component& ref = *c;
            throw AssetError({"", path, detail::demangledTypeName(typeid(ref).name())},
                             "cannot clone a component whose type is not registered");
        }
        json cj = {{"type", std::string(type)}, {"enabled", c->enabled()}};
        writer.write(*c, cj);
        comps.push_back(std::move(cj));
    }
    out["components"] = std::move(comps);
    json kids = json::array();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const SceneObject& child = t.child(i).object();
        if (!child.destroyed()) kids.push_back(writeObject(child, path + "/" + child.name(), registry, writer));
    }
    out["children"] = std::move(kids);
    return out;
}

}  // namespace

LiveObjectWriter::Snapshot LiveObjectWriter::write(const SceneObject& root) const {
    Snapshot snapshot;
    SubtreeLinks links(snapshot);
    links.number(root);
    JsonFieldWriter writer(links);
    snapshot.object = writeObject(root, root.name(), registry_, writer);
    return snapshot;
}

}  // namespace engine
