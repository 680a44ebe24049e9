#pragma once

#include <deque>
#include <functional>
#include <unordered_map>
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
    // Looks at each component once every field of the build is read, before any is created (the
    // other asset files its fields name); throws AssetError. `site` is where its fields were written.
    using ComponentCheck = std::function<void(Component& component, const AssetError::Where& site)>;

    ObjectBuilder(Scene& scene, const ComponentRegistry& registry, TemplateLoader templates,
                  ComponentCheck check = {});

    // Every top-level object of a scene file, at the root of the scene.
    std::vector<SceneObject*> buildScene(const AssetFile& file);
    // A copy of a template with its root at a world position and rotation, under `parent` if given.
    SceneObject* buildTemplate(const AssetFile& file, SceneObject* parent, const glm::vec3& position,
                               const glm::quat& rotation);
    // A copy of a live object from its snapshot, under `parent`, at the given world placement.
    SceneObject* buildClone(const ObjectDesc& desc, const LiveObjectWriter::Snapshot& snapshot, SceneObject* parent,
                            const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
    // Goes through a scene file exactly as buildScene does, every field read and every reference
    // resolved and checked, then takes it all down before any component is created: a check that
    // cannot disagree with the real load. Throws the AssetError that load would.
    void checkScene(const AssetFile& file);
    // The same for one copy of a template.
    void checkTemplate(const AssetFile& file);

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

    // A component as built, and where its fields were last written (an override moves it).
    struct Made {
        Component* component;
        AssetError::Where site;
    };

    template <class Build>
    auto transaction(Build build);
    template <class Build>
    void dryRun(Build build);
    std::vector<SceneObject*> buildSceneRoots(const AssetFile& file);
    // `depth` counts the objects from the top of the build down to this one (1 at the top).
    SceneObject& buildObject(const ObjectDesc& desc, SceneObject* parent, const std::string& file, Scope& scope,
                             const std::string& path, int depth);
    SceneObject& buildInstance(const ObjectDesc& desc, SceneObject* parent, const std::string& file, Scope& scope,
                               const std::string& path, int depth);
    SceneObject& buildTemplateRoot(const AssetFile& file, SceneObject* parent, int depth);
    void applyOverride(const ObjectDesc::OverrideDesc& o, SceneObject& instance, const std::string& file, Scope& scope,
                       const std::string& path);
    void readFields();
    void runChecks();
    void rollBack();

    Scene& scene_;
    const ComponentRegistry& registry_;
    TemplateLoader templates_;
    ComponentCheck check_;
    const LiveObjectWriter::Snapshot* snapshot_ = nullptr;
    std::deque<Scope> scopes_;
    std::vector<SceneObject*> built_;  // every object made, in tree order
    std::vector<PendingRead> pending_;
    std::vector<Made> made_;  // only kept when there is a check to run
    std::unordered_map<const Component*, std::size_t> madeIndex_;
};

}  // namespace engine
