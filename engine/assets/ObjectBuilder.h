#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetFile.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LiveObjectWriter.h"

namespace engine {

class Scene;
class SceneObject;

// Builds parsed descriptions into the scene as one batch: first every object and component, then
// every field (so references may point anywhere in the file), then the batch ends and the
// components are created and enabled. If anything fails, what was built is destroyed before any
// of its components was created, so none of their callbacks runs. One builder serves one build.
class ObjectBuilder {
public:
    // Finds the template a TemplateRef field names, loading it if need be.
    using TemplateLoader = std::function<TemplateRef(const std::string& path, const AssetError::Where& site)>;

    ObjectBuilder(Scene& scene, const ComponentRegistry& registry, TemplateLoader templates);

    // Every top-level object of a scene file, at the root of the scene.
    std::vector<SceneObject*> buildScene(const AssetFile& file);
    // A copy of a template with its root at a world position and rotation, under `parent` if given.
    SceneObject* buildTemplate(const AssetFile& file, SceneObject* parent, const glm::vec3& position,
                               const glm::quat& rotation);
    // A copy of a live object from its snapshot, under `parent`, at the given world placement.
    SceneObject* buildClone(const ObjectDesc& desc, const LiveObjectWriter::Snapshot& snapshot, SceneObject* parent,
                            const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

private:
    // What reference paths in a part of the build are relative to.
    struct Scope {
        enum class Kind { SceneFile, Template, Clone };
        Kind kind = Kind::SceneFile;
        std::vector<SceneObject*> roots;  // a scene file's top-level objects
        SceneObject* root = nullptr;      // a template copy's root
    };
    // Fields waiting to be read once every object exists.
    struct PendingRead {
        Component* component;
        const nlohmann::json* fields;
        const Scope* scope;
        AssetError::Where where;
    };
    class ScopeLinks;

    template <class Build>
    auto transaction(Build build);
    SceneObject& buildObject(const ObjectDesc& desc, SceneObject* parent, const std::string& file, Scope& scope,
                             const std::string& path);
    SceneObject& buildInstance(const ObjectDesc& desc, SceneObject* parent, const std::string& file, Scope& scope,
                               const std::string& path);
    SceneObject& buildTemplateRoot(const AssetFile& file, SceneObject* parent);
    void applyOverride(const ObjectDesc::OverrideDesc& o, SceneObject& instance, const std::string& file, Scope& scope,
                       const std::string& path);
    void readFields();
    void rollBack();

    Scene& scene_;
    const ComponentRegistry& registry_;
    TemplateLoader templates_;
    const LiveObjectWriter::Snapshot* snapshot_ = nullptr;
    std::deque<Scope> scopes_;
    std::vector<SceneObject*> built_;  // every object made, in tree order
    std::vector<PendingRead> pending_;
};

}  // namespace engine
