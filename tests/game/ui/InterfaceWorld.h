#pragma once

// A small world for the interface layer: a throwaway assets folder with a build list of tiny levels
// (each with a main camera and its ears), the scene manager over it, an in-memory settings store, and
// the interface layer itself built in code on a screen canvas, with a label or an image for each of
// its fields.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneManager.h"
#include "engine/camera/Camera.h"
#include "engine/platform/AudioListener.h"
#include "engine/render/Display.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Signal.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/core/Events.h"
#include "game/core/SaveKeys.h"
#include "game/core/SavedProgress.h"
#include "game/core/SavedProgressAttachment.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIManagerButton.h"

namespace uimanager_test {

constexpr float kDt = 1.0f / 60.0f;

// The objects of a plain level: its root "Level<i>" with the main camera and its audio listener.
inline std::string plainLevel(int index) {
    return R"({ "name": "Level)" + std::to_string(index) + R"(", "children": [
        { "name": "Camera", "components": [ { "type": "Camera", "isMain": true }, { "type": "AudioListener" } ] } ] })";
}

// How many times a signal of the event hub was raised while this lived; every raise is also written
// into `journal` (if given) under `name`, so the order of several events can be read back.
class EventCount {
public:
    EventCount(engine::Signal<>& signal, std::string name = "", std::vector<std::string>* journal = nullptr)
        : signal_(signal) {
        signal_.add(this, std::function<void()>([this, name, journal] {
            ++count;
            if (journal) journal->push_back(name);
        }));
    }
    ~EventCount() { signal_.removeAll(this); }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;
    int count = 0;

private:
    engine::Signal<>& signal_;
};

// One run of the game as the interface layer sees it. Build with the level list, preset the store
// through `store`, then call makeInterface().
class InterfaceWorld {
public:
    // `levels[i]` is the objects of build index i, as comma-separated JSON objects.
    explicit InterfaceWorld(const std::vector<std::string>& levels, std::uint64_t seed = 7) : scene(seed) {
        static int serial = 0;
        root = std::filesystem::temp_directory_path() /
               ("lariat-uimanager-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(root);
        std::string list;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string path = "scenes/level" + std::to_string(i) + ".json";
            write(path, "{ \"objects\": [ " + levels[i] + " ] }");
            list += (i ? ", \"" : "\"") + path + "\"";
        }
        write("scenes/build.json", "{ \"scenes\": [" + list + "] }");

        registry.add<engine::Camera>("Camera");
        registry.add<engine::AudioListener>("AudioListener");
        registry.add<game::UIManager>("UIManager");
        scene.system<engine::Display>().setSize({1080.0f, 1920.0f});
        library = std::make_unique<engine::AssetLibrary>(root, registry, scene);
        scenes = std::make_unique<engine::SceneManager>(*library, scene, library->readBuildList());
        scenes->sceneLoaded.add(this, std::function<void(int)>([this](int i) { loads.push_back(i); }));
    }
    // `count` plain levels.
    explicit InterfaceWorld(int count) : InterfaceWorld(plainLevels(count)) {}

    ~InterfaceWorld() {
        // The objects go first (the interface layer clears its instance as it goes), then the loader.
        for (engine::SceneObject* r : std::vector<engine::SceneObject*>(scene.roots().begin(), scene.roots().end())) {
            if (!r->destroyed()) scene.destroy(*r);
        }
        scene.endOfFrame();
        scenes.reset();
        library.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    InterfaceWorld(const InterfaceWorld&) = delete;
    InterfaceWorld& operator=(const InterfaceWorld&) = delete;

    static std::vector<std::string> plainLevels(int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(plainLevel(i));
        return out;
    }

    void write(const std::string& assetPath, const std::string& text) const {
        const auto file = root / assetPath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // The interface layer on its own screen canvas, the way the launch scene lays it out; `tune` sets
    // fields before it is created.
    game::UIManager& makeInterface(const std::function<void(game::UIManager&)>& tune = {},
                                   const std::string& name = "Interface") {
        scene.beginBatch();
        engine::SceneObject& top = scene.createObject(name);
        top.addComponent<engine::Canvas>();
        game::UIManager& ui = top.addComponent<game::UIManager>();
        ui.fadeInOutDuration = 0.2f;

        engine::SceneObject& money = element("Money", top);
        ui.scoreHudCenter = &money;
        ui.hudScore = &label("Amount", money, "0");
        ui.finalScore = &label("Final", top, "0");
        ui.levelText = &label("LevelName", top, "Level ?");
        ui.levelTxt = &label("PlayerLevel", top, "?");
        ui.soundField = &image("SoundIcon", top, "speaker-on");
        ui.soundOnImage = "speaker-on";
        ui.soundOffImage = "speaker-off";
        ui.vibrationField = &image("VibrationIcon", top, "vibration-on");
        ui.vibrationOnImage = "vibration-on";
        ui.vibrationOffImage = "vibration-off";

        // Panels shown by scaling their children, and objects shown by scaling themselves.
        ui.menu = &panel("Menu", top, 1.0f);
        ui.levelCompleted = &panel("LevelCompleted", top, 0.0f);
        ui.levelFailed = &panel("LevelFailed", top, 0.0f);
        ui.congratsImage = &image("Prize", *ui.levelCompleted, "");
        ui.congratsImage->object().transform().setLocalScale(glm::vec3(0.0f));
        engine::SceneObject& levelUp = element("LevelUp", top);
        levelUp.transform().setLocalScale(glm::vec3(0.0f));
        ui.uiLevelUp = &levelUp;
        ui.levelTxtAfterLevelUp = &label("Number", levelUp, "?");
        ui.animalImage = &image("Animal", levelUp, "");
        engine::SceneObject& protect = element("Protect", top);
        protect.addComponent<engine::Image>();
        protect.setActive(false);
        ui.protectPanel = &protect;

        if (tune) tune(ui);
        scene.endBatch();
        return ui;
    }

    // An element with a button wired to the interface layer, at the root of its own canvas.
    engine::Button& button(game::UIManagerAction action) {
        scene.beginBatch();
        engine::SceneObject& top = scene.createObject("Buttons");
        top.addComponent<engine::Canvas>();
        engine::SceneObject& b = element("Button", top);
        b.addComponent<engine::Image>();
        engine::Button& button = b.addComponent<engine::Button>();
        b.addComponent<game::UIManagerButton>().action = action;
        scene.endBatch();
        return button;
    }

    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) scene.frame(dt);
    }
    void seconds(float s, float dt = kDt) {
        const double end = scene.clock().realTime() + s;
        while (scene.clock().realTime() < end) scene.frame(dt);
    }

    static std::string text(const engine::Ref<engine::Label>& l) { return l ? l->text : "<no label>"; }
    static glm::vec3 scaleOf(const engine::ObjectRef& o) { return o ? o->transform().localScale() : glm::vec3(-1.0f); }
    // The scale of every child of a panel.
    static std::vector<float> childScales(const engine::ObjectRef& panel) {
        std::vector<float> out;
        for (std::size_t i = 0; i < panel->transform().childCount(); ++i) {
            out.push_back(panel->transform().child(i).localScale().x);
        }
        return out;
    }
    // The audio listener on the main camera, or null.
    engine::AudioListener* listener() {
        engine::Camera* cam = engine::Camera::main(scene);
        return cam ? cam->object().getComponent<engine::AudioListener>() : nullptr;
    }

    std::filesystem::path root;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::openInMemory();
    game::SavedProgressAttachment progress{*store};
    engine::ComponentRegistry registry;
    engine::Scene scene;
    std::unique_ptr<engine::AssetLibrary> library;
    std::unique_ptr<engine::SceneManager> scenes;
    std::vector<int> loads;  // build indices, as sceneLoaded reported them

private:
    engine::SceneObject& element(const std::string& name, engine::SceneObject& parent) {
        engine::SceneObject& o = scene.createObject(name, &parent);
        o.addComponent<engine::RectLayout>().sizeDelta = glm::vec2(200.0f, 80.0f);
        return o;
    }
    engine::Label& label(const std::string& name, engine::SceneObject& parent, const std::string& text) {
        engine::Label& l = element(name, parent).addComponent<engine::Label>();
        l.text = text;
        return l;
    }
    engine::Image& image(const std::string& name, engine::SceneObject& parent, const std::string& sprite) {
        engine::Image& i = element(name, parent).addComponent<engine::Image>();
        i.sprite = sprite;
        return i;
    }
    // A full-screen panel with two children at `childScale`.
    engine::SceneObject& panel(const std::string& name, engine::SceneObject& parent, float childScale) {
        engine::SceneObject& p = element(name, parent);
        p.getComponent<engine::RectLayout>()->stretch();
        for (const char* part : {"Dim", "Card"}) {
            engine::SceneObject& c = element(part, p);
            c.transform().setLocalScale(glm::vec3(childScale));
            c.addComponent<engine::Image>();
        }
        return p;
    }
};

}  // namespace uimanager_test
