#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "ScratchFolder.h"

// Small components with one field of every kind, and a fixture with a throwaway assets folder.
namespace assets_test {

using namespace engine;

// Lifecycle calls of every test component, "<object>.<Type>:<call>".
inline std::vector<std::string> journal;

enum class Breed { Sheep, Cow, Pig };

}  // namespace assets_test

template <>
struct engine::EnumNames<assets_test::Breed> {
    static constexpr std::string_view names[] = {"Sheep", "Cow", "Pig"};
};

namespace assets_test {

using namespace engine;

// A nested record, used on its own and as list elements.
struct PenEntry {
    std::string name;
    float weight = 1.0f;
    ObjectRef spot;
    void describe(FieldVisitor& v) {
        v.field("name", name);
        v.field("weight", weight);
        v.field("spot", spot);
    }
};

// Writes its lifecycle into the journal.
class Logged : public Component {
protected:
    virtual std::string kind() const = 0;
    void note(const char* call) const { journal.push_back(object().name() + "." + kind() + ":" + call); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

class Counter : public Logged {
public:
    int value = 0;
    Ref<Counter> next;
    ObjectRef owner;
    void describe(FieldVisitor& v) override {
        v.field("value", value);
        v.field("next", next);
        v.field("owner", owner);
    }

protected:
    std::string kind() const override { return "Counter"; }
};

class Spawner : public Logged {
public:
    int count = 1;
    float interval = 2.0f;
    std::string label = "spawner";
    bool loud = false;
    glm::vec2 area{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 colour{1.0f};
    Breed breed = Breed::Sheep;
    ObjectRef target;
    Ref<Counter> counter;
    std::vector<int> weights;
    std::vector<PenEntry> pens;
    PenEntry main;
    TemplateRef spawn;

    // What onCreate saw: fields are set and peers exist before any component is created.
    int countAtCreate = -1;
    bool counterAtCreate = false;

    void describe(FieldVisitor& v) override {
        v.field("count", count);
        v.field("interval", interval);
        v.field("label", label);
        v.field("loud", loud);
        v.field("area", area);
        v.field("offset", offset);
        v.field("colour", colour);
        v.field("breed", breed);
        v.field("target", target);
        v.field("counter", counter);
        v.field("weights", weights);
        v.field("pens", pens);
        v.field("main", main);
        v.field("spawn", spawn);
    }

protected:
    std::string kind() const override { return "Spawner"; }
    void onCreate() override {
        Logged::onCreate();
        countAtCreate = count;
        counterAtCreate = static_cast<bool>(counter);
    }
};

// A component nobody registers, so it cannot be cloned.
class Unlisted : public Component {};

// A scene, a registry with the test components and an assets folder of its own, removed afterwards.
class AssetTest : public ::testing::Test {
protected:
    AssetTest() {
        registry.add<Spawner>("Spawner");
        registry.add<Counter>("Counter");
        assets = std::make_unique<AssetLibrary>(root, registry, scene);
        journal.clear();
    }
    ~AssetTest() override { assets.reset(); }

    // Writes an asset file (folders made as needed).
    void write(const std::string& assetPath, const std::string& text) const { folder.write(assetPath, text); }

    ScratchFolder folder{"lariat-assets"};
    std::filesystem::path root = folder.path();
    ComponentRegistry registry;
    Scene scene;
    std::unique_ptr<AssetLibrary> assets;
};

// Checks that `e` is about `file` (its message starts with it) and says `phrase`.
inline void expectFault(const AssetError& e, const std::string& file, const std::string& phrase) {
    const std::string what = e.what();
    EXPECT_NE(what.find(phrase), std::string::npos) << what;
    EXPECT_EQ(e.file(), file) << what;
    EXPECT_EQ(what.rfind(file, 0), 0u) << what;
}

// Counts the journal entries that end with `call`.
inline int countCalls(const std::string& call) {
    int n = 0;
    for (const auto& e : journal) n += e.ends_with(":" + call) ? 1 : 0;
    return n;
}

}  // namespace assets_test
