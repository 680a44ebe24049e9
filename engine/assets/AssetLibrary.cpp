/*
 * Resolves asset paths to files under one folder, parses them and has an ObjectBuilder build the
 * result into a scene. A path passes checkPathText and checkedFile, then readJsonFile feeds the
 * parser, which calls back into loadTemplate for each instance it meets; loading_ tracks that
 * recursion. templates_ owns the parsed templates and known_ holds their addresses, so a
 * TemplateRef that was filled earlier skips the path lookup. Loading, instantiating, cloning and
 * checking share parserFor and builderFor, whose callbacks capture this library, so parsers and
 * builders must not outlive it.
 */
#include "engine/assets/AssetLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/assets/AssetFile.h"
#include "engine/assets/AssetFileParser.h"
#include "engine/assets/JsonValues.h"
#include "engine/assets/LiveObjectWriter.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

nlohmann::json readJsonFile(const fs::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // Copying an empty file sets the fail bit on `text`, not on `in`, so it is not reported as
    // unreadable; its empty text goes on to parseJson.
    if (in) text << in.rdbuf();
    if (!in || in.bad()) throw AssetError({name}, "cannot read file " + file.string());
    return AssetFileParser::parseJson(text.str(), name);
}

// Compares whole path components, not characters: "/data/assets2/x" is outside "/data/assets"
// although the text begins alike. The folder itself counts as inside. Both paths should be
// canonical, or links and dots would spoil the comparison.
bool isInside(const fs::path& path, const fs::path& folder) {
    auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    (void)p;
    return f == folder.end();
}

}  // namespace

AssetLibrary::AssetLibrary(fs::path assetsRoot, const ComponentRegistry& registry, Scene& scene)
    : root_(std::move(assetsRoot)), registry_(registry), scene_(scene) {
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) throw AssetError({root_.string()}, "assets folder not found");
    canonicalRoot_ = fs::canonical(root_, ec);
    if (ec) throw AssetError({root_.string()}, "cannot open the assets folder: " + ec.message());
    // Comes last, so a constructor that throws has not left the scene pointing at a library that
    // was never completed.
    scene_.setFactory(this);
}

// The scene is called here, so it must outlive the library.
AssetLibrary::~AssetLibrary() { scene_.setFactory(nullptr); }

// Works on the text alone, without the disk. The normal form it returns serves as the cache key,
// so "props/./lamp.json" and "props//lamp.json" both become "props/lamp.json" and share one parsed
// template.
std::string AssetLibrary::checkPathText(std::string_view assetPath, const AssetError::Where& site) const {
    const std::string text(assetPath);
    if (text.empty()) throw AssetError(site, "empty asset path");
    const fs::path p(text);
    // is_absolute() alone is not enough: on Windows "/x" and "C:x" are not absolute, yet joining
    // them to the root would replace part or all of it.
    if (p.is_absolute() || p.has_root_directory() || p.has_root_name()) {
        throw AssetError(site, "asset path '" + text + "' is absolute; asset paths are relative to the assets folder");
    }
    // Must run before lexically_normal(), which would fold "a/../b.json" into "b.json" and hide
    // the "..". Whole components are compared, so a name such as "a..b" is accepted.
    for (const fs::path& part : p) {
        if (part == "..") {
            throw AssetError(site, "asset path '" + text + "' uses '..'; asset paths stay inside the assets folder");
        }
    }
    return p.lexically_normal().generic_string();
}

fs::path AssetLibrary::checkedFile(std::string_view assetPath, const AssetError::Where& site) const {
    const fs::path file = root_ / checkPathText(assetPath, site);
    const std::string text(assetPath);
    std::error_code ec;
    // Tested before canonical(), which also fails on a missing file but would give a less direct
    // message. exists() follows links, so a link to nothing counts as not found.
    if (!fs::exists(file, ec)) {
        throw AssetError(site, "asset '" + text + "' not found in the assets folder " + root_.string());
    }
    const fs::path real = fs::canonical(file, ec);
    if (ec) throw AssetError(site, "cannot open asset '" + text + "': " + ec.message());
    // The text may look harmless and still lead out through a symbolic link.
    if (!isInside(real, canonicalRoot_)) {
        throw AssetError(site, "asset path '" + text + "' leads outside the assets folder (to " + real.string() + ")");
    }
    // Refuses folders; the path "." gets this far, since the root exists and counts as inside
    // itself.
    if (!fs::is_regular_file(real, ec)) throw AssetError(site, "asset '" + text + "' is not a file");
    return file;
}

fs::path AssetLibrary::resolve(std::string_view assetPath) const {
    return checkedFile(assetPath, {std::string(assetPath)});
}

fs::path AssetLibrary::resolve(std::string_view assetPath, const AssetError::Where& site) const {
    return checkedFile(assetPath, site);
}

// Returns the cached template or parses it, recursing through the parser when the file instances
// others. The key enters templates_ only after its parse has finished, so a file still being
// parsed is found in loading_ instead.
const AssetFile& AssetLibrary::loadTemplate(const std::string& assetPath, const AssetError::Where& site) {
    // The text is checked before the cache, so a bad path is refused every time, not only the first.
    const std::string key = checkPathText(assetPath, site);
    if (auto it = templates_.find(key); it != templates_.end()) {
        if (reached_) reached_->push_back(it->second.get());
        return *it->second;
    }
    // If a.json instances b.json and b.json instances a.json, loading_ holds both when a.json is
    // asked for again, and the message reads "a.json -> b.json -> a.json". The chain starts at the
    // repeated file and leaves out those that led to it.
    if (auto at = std::find(loading_.begin(), loading_.end(), key); at != loading_.end()) {
        std::string chain;
        for (auto it = at; it != loading_.end(); ++it) chain += *it + " -> ";
        throw AssetError(site, "template cycle: " + chain + key);
    }
    // With 16 files open the seventeenth is refused. Cached templates return earlier and do not
    // count.
    if (loading_.size() >= kMaxTemplateNesting) {
        std::string chain;
        for (const std::string& t : loading_) chain += t + " -> ";
        throw AssetError(site, "templates nested more than " + std::to_string(kMaxTemplateNesting) +
                                   " deep: " + chain + key);
    }
    const fs::path file = checkedFile(assetPath, site);

    loading_.push_back(key);
    // Pops the key on a throw as well; otherwise a failed file would stay in loading_ and the next
    // request for it would be reported as a cycle.
    struct Unwind {
        std::vector<std::string>& loading;
        ~Unwind() { loading.pop_back(); }
    } unwind{loading_};
    const AssetFileParser parser = parserFor();
    // Held by unique_ptr so that its address survives a rehash of the map; known_,
    // TemplateRef::data and instanceOf keep that address. A failed parse throws before anything is
    // cached, so a later request reads the file again.
    auto parsed = std::make_unique<AssetFile>(parser.parseTemplate(readJsonFile(file, key), key));
    const AssetFile& out = *parsed;
    known_.insert(&out);
    templates_.emplace(key, std::move(parsed));
    if (reached_) reached_->push_back(&out);
    return out;
}

const AssetFile& AssetLibrary::templateOf(const TemplateRef& ref, const AssetError::Where& site) {
    // The pointer is looked up by value and cast only when this library made it. Any other pointer
    // is ignored and the path decides.
    if (ref.data && known_.count(ref.data)) return *static_cast<const AssetFile*>(ref.data);
    return loadTemplate(ref.path, site);
}

void AssetLibrary::resolveTemplate(TemplateRef& ref) {
    if (ref.empty()) {
        ref.data = nullptr;
        return;
    }
    ref.data = &templateOf(ref, {ref.path});
}

// Scenes are not cached, so each call reads the file again, and a scene does not count towards
// template nesting.
AssetFile AssetLibrary::parseSceneFile(std::string_view scenePath) {
    const AssetError::Where site{std::string(scenePath)};
    const std::string key = checkPathText(scenePath, site);
    const fs::path file = checkedFile(scenePath, site);
    const AssetFileParser parser = parserFor();
    return parser.parseScene(readJsonFile(file, key), key);
}

AssetFileParser AssetLibrary::parserFor() {
    return AssetFileParser(registry_, [this](const std::string& p, const AssetError::Where& s) -> const AssetFile& {
        return loadTemplate(p, s);
    });
}

ObjectBuilder AssetLibrary::builderFor(Scene& scene) {
    ObjectBuilder::ComponentCheck check;
    if (!checks_.empty()) {
        check = [this](Component& c, const AssetError::Where& site) { checkComponent(c, site); };
    }
    // The callback returns the path together with the parsed file's address, so a later templateOf
    // on that reference needs no path check.
    return ObjectBuilder(
        scene, registry_,
        [this](const std::string& p, const AssetError::Where& s) { return TemplateRef{p, &loadTemplate(p, s)}; },
        std::move(check));
}

void AssetLibrary::checkComponent(Component& component, const AssetError::Where& site) const {
    // typeid gives the object's dynamic type, so a check for a base class does not run on a
    // derived one. That exact match is what makes the static_cast in addComponentCheck valid.
    if (auto it = checks_.find(std::type_index(typeid(component))); it != checks_.end()) it->second(component, site);
}

std::vector<SceneObject*> AssetLibrary::loadSceneObjects(std::string_view scenePath) {
    // The whole file is parsed before building starts, so a parse error leaves the scene
    // untouched.
    const AssetFile scene = parseSceneFile(scenePath);
    return builderFor(scene_).buildScene(scene);
}

void AssetLibrary::checkScene(std::string_view scenePath) {
    std::vector<const AssetFile*> reached;
    // Set before the parse, because templates instanced by the scene are already met there.
    // StopRecording clears the pointer on every exit, including a throw, since it refers to a
    // local vector.
    reached_ = &reached;
    struct StopRecording {
        std::vector<const AssetFile*>*& reached;
        ~StopRecording() { reached = nullptr; }
    } stop{reached_};

    const AssetFile scene = parseSceneFile(scenePath);
    // Built for real, every field read and every reference resolved, but in a scene of its own that
    // never runs, and taken down before any component is created.
    Scene scratch;
    builderFor(scratch).checkScene(scene);
    // Each template the scene came across is checked as a copy of its own too: one reached only
    // through a field (what a spawner copies) has not been built yet. Checking one may reach more.
    std::unordered_set<const AssetFile*> seen;
    // Indexed on purpose: checkTemplate can load templates, which appends to `reached` and may
    // reallocate it. If the only entry reaches a second template, the size grows from 1 to 2 and
    // the loop goes on to it.
    for (std::size_t i = 0; i < reached.size(); ++i) {
        const AssetFile* file = reached[i];
        // Inserts into `seen` first, which drops repeats within this run; checkedTemplates_ then
        // skips those passed by an earlier one.
        if (!seen.insert(file).second || checkedTemplates_.count(file->path)) continue;
        builderFor(scratch).checkTemplate(*file);
    }
    // Only once all of it passed: a template whose own check passed may still reach a broken one.
    for (const AssetFile* file : seen) checkedTemplates_.insert(file->path);
}

std::vector<std::string> AssetLibrary::readBuildList(std::string_view path) const {
    const AssetError::Where site{std::string(path)};
    const std::string key = checkPathText(path, site);
    const json doc = readJsonFile(checkedFile(path, site), key);
    const AssetError::Where at{key};
    if (!doc.is_object()) throw AssetError(at, "expected { \"scenes\": [...] }, got " + jsonvalues::shortText(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // "launch" is accepted here but read by readLaunchScene.
        if (it.key() != "scenes" && it.key() != "launch") {
            throw AssetError({key, "", "", it.key()}, "unknown key '" + it.key() + "'");
        }
    }
    if (!doc.contains("scenes")) throw AssetError(at, "missing \"scenes\"");
    const json& scenes = doc.at("scenes");
    if (!scenes.is_array()) {
        throw AssetError({key, "", "", "scenes"}, "expected an array, got " + jsonvalues::shortText(scenes));
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const AssetError::Where entry{key, "", "", "scenes[" + std::to_string(i) + "]"};
        if (!scenes[i].is_string()) {
            throw AssetError(entry, "expected a scene path, got " + jsonvalues::shortText(scenes[i]));
        }
        // Checked here so that a missing level shows at start-up, not when the player reaches it.
        checkedFile(scenes[i].get<std::string>(), entry);
        // Stores the path as written, not its normal form; order and duplicates are kept.
        out.push_back(scenes[i].get<std::string>());
    }
    return out;
}

std::string AssetLibrary::readLaunchScene(std::string_view path) const {
    const AssetError::Where site{std::string(path)};
    const std::string key = checkPathText(path, site);
    const json doc = readJsonFile(checkedFile(path, site), key);
    // A document of another shape also gives "" here; readBuildList is the one that reports it.
    if (!doc.is_object() || !doc.contains("launch")) return "";
    const json& launch = doc.at("launch");
    const AssetError::Where at{key, "", "", "launch"};
    if (!launch.is_string()) throw AssetError(at, "expected a scene path, got " + jsonvalues::shortText(launch));
    // Called for its throw alone; the resolved file is not needed.
    checkedFile(launch.get<std::string>(), at);
    return launch.get<std::string>();
}

SceneObject* AssetLibrary::instantiate(const TemplateRef& tpl, const glm::vec3& position, const glm::quat& rotation,
                                       Transform* parent) {
    // An empty reference gives null instead of an error, so callers must be ready for it.
    if (tpl.empty()) return nullptr;
    const AssetFile& file = templateOf(tpl, {tpl.path});
    return builderFor(scene_).buildTemplate(file, parent ? &parent->object() : nullptr, position, rotation);
}

SceneObject* AssetLibrary::clone(const SceneObject& original, Transform* parent) {
    // Written out and read back exactly as a file would be: one code path for loading and copying.
    const LiveObjectWriter::Snapshot snapshot = LiveObjectWriter(registry_).write(original);
    // Parsing needs no file, so the file and parent path are empty and "clone" takes the place of
    // the key in messages.
    const AssetFileParser parser = parserFor();
    const ObjectDesc desc = parser.parseObject(snapshot.object, "", "", "clone");
    const Transform& from = original.transform();
    // Falls back to the original's parent; when that is null too, the builder gets no parent.
    // World position, rotation and scale are passed along, so the placement does not depend on
    // which parent was chosen.
    Transform* beside = parent ? parent : from.parent();
    return builderFor(scene_).buildClone(desc, snapshot, beside ? &beside->object() : nullptr, from.position(),
                                         from.rotation(), from.lossyScale());
}

}  // namespace engine
