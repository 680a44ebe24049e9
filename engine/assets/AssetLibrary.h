#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/ObjectFactory.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;
class AssetFileParser;
class ObjectBuilder;
struct AssetFile;

// Reads scene, template and build-list files under one assets folder and builds them into the
// scene; it is also the scene's ObjectFactory, so game code instantiates and clones through it.
// Templates are parsed once and kept, so copying one again costs only the building.
class AssetLibrary : public ObjectFactory {
public:
    // Serves files under `assetsRoot` (which must be a folder) and becomes `scene`'s factory.
    AssetLibrary(std::filesystem::path assetsRoot, const ComponentRegistry& registry, Scene& scene);
    ~AssetLibrary() override;  // the scene has no factory afterwards
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    const std::filesystem::path& root() const { return root_; }  // the assets folder
    // The file an asset path names; throws AssetError for an absolute path, "..", a path that leaves
    // the folder (also through a symbolic link) or a missing file.
    std::filesystem::path resolve(std::string_view assetPath) const;
    // The same, with errors placed at `site`: the file (object, field) that names the path.
    std::filesystem::path resolve(std::string_view assetPath, const AssetError::Where& site) const;
    // Builds a scene file's objects into the scene as one batch and returns its top-level objects.
    std::vector<SceneObject*> loadSceneObjects(std::string_view scenePath);
    // The scene paths of a build list { "scenes": [...], "launch": "..." }, in build order; each must exist.
    std::vector<std::string> readBuildList(std::string_view path = "scenes/build.json") const;
    // The build list's "launch" scene, opened before any level (it must exist); "" when it names none.
    std::string readLaunchScene(std::string_view path = "scenes/build.json") const;
    // A new copy of the template with its root at a world position and rotation, under `parent` if given.
    SceneObject* instantiate(const TemplateRef& tpl, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent) override;
    // A new copy of a live object and its children with their current fields, under `parent`, or
    // beside the original when `parent` is null, at the original's world placement.
    SceneObject* clone(const SceneObject& original, Transform* parent) override;
    // Loads the template `ref` names (once; later calls use the parsed copy) and fills ref.data.
    void resolveTemplate(TemplateRef& ref);
    // Runs `check` on every component of exact type T that a file builds, once the build's fields are
    // read and before any component is created, so that a bad file it names (a state graph) fails the
    // load. `site` places the component; the check throws AssetError. A second check for T replaces it.
    template <class T>
    void addComponentCheck(std::function<void(T&, const AssetError::Where& site)> check);
    // Checks a scene file and every template it reaches, directly or through other templates and
    // template fields, as loading would: the same AssetError for the same fault. Nothing is built in
    // the scene and no component comes to life.
    void checkScene(std::string_view scenePath);
    // Templates parsed so far.
    std::size_t templateCount() const { return templates_.size(); }

private:
    using Check = std::function<void(Component&, const AssetError::Where&)>;
    std::string checkPathText(std::string_view assetPath, const AssetError::Where& site) const;
    std::filesystem::path checkedFile(std::string_view assetPath, const AssetError::Where& site) const;
    const AssetFile& loadTemplate(const std::string& assetPath, const AssetError::Where& site);
    const AssetFile& templateOf(const TemplateRef& ref, const AssetError::Where& site);
    AssetFile parseSceneFile(std::string_view scenePath);
    AssetFileParser parserFor();           // a parser whose instances load templates through this library
    ObjectBuilder builderFor(Scene& scene);  // a builder into `scene` with this library's templates and checks
    void checkComponent(Component& component, const AssetError::Where& site) const;

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    const ComponentRegistry& registry_;
    Scene& scene_;
    std::unordered_map<std::string, std::unique_ptr<AssetFile>> templates_;
    std::unordered_set<const void*> known_;  // the parsed templates, as TemplateRef::data holds them
    std::vector<std::string> loading_;       // templates being parsed now, outermost first
    std::unordered_set<std::string> checkedTemplates_;  // templates a whole checkScene has passed
    std::vector<const AssetFile*>* reached_ = nullptr;   // while checkScene runs: every template it meets
    std::unordered_map<std::type_index, Check> checks_;
};

template <class T>
void AssetLibrary::addComponentCheck(std::function<void(T&, const AssetError::Where& site)> check) {
    checks_[std::type_index(typeid(T))] = [check = std::move(check)](Component& c, const AssetError::Where& site) {
        check(static_cast<T&>(c), site);
    };
}

}  // namespace engine
