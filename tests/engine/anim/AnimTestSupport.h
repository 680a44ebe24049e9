#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimError.h"
#include "engine/anim/StateCallback.h"
#include "engine/anim/StateGraphLibrary.h"
#include "engine/anim/StateMachine.h"
#include "engine/assets/AssetError.h"
#include "engine/scene/Scene.h"

// Callbacks that write what they see into a journal, and a fixture with a scene and its graph library.
namespace anim_test {

using namespace engine;

// Every callback call, "<object>:<state>.<label>.<enter|update|exit>".
inline std::vector<std::string> journal;

// Writes each call into the journal under its label, with the state the machine is in at that moment.
class Noted : public StateCallback {
public:
    void onStateEnter(StateMachine& m) override { note(m, "enter"); }
    void onStateUpdate(StateMachine& m) override { note(m, "update"); }
    void onStateExit(StateMachine& m) override { note(m, "exit"); }

protected:
    virtual const char* label() const = 0;

private:
    void note(StateMachine& m, const char* call) const {
        journal.push_back(m.object().name() + ":" + m.currentState() + "." + label() + "." + call);
    }
};

class First : public Noted {
    const char* label() const override { return "first"; }
};

class Second : public Noted {
    const char* label() const override { return "second"; }
};

// Counts its own update calls: each machine's instance must count only that machine's frames.
class Counter : public StateCallback {
public:
    int updates = 0;
    void onStateUpdate(StateMachine&) override { ++updates; }
};

// Destroys its machine's object as the state is entered.
class DestroyOwner : public StateCallback {
public:
    void onStateEnter(StateMachine& m) override { m.scene().destroy(m.object()); }
};

// Unloads the whole level as the state is entered: the machine's memory is freed inside the call.
class UnloadLevel : public StateCallback {
public:
    void onStateEnter(StateMachine& m) override { m.scene().unloadLevelObjects(); }
};

// Switches its machine's object off as the state is entered (a customer walking out of the shop).
class DeactivateOwner : public StateCallback {
public:
    void onStateEnter(StateMachine& m) override { m.object().setActive(false); }
};

// Sets the "again" trigger as the state is entered.
class SetAgain : public StateCallback {
public:
    void onStateEnter(StateMachine& m) override { m.setTrigger("again"); }
};

class AnimTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.25f;  // exact in binary, so exit times land on known frames

    void SetUp() override {
        journal.clear();
        StateCallbackRegistry& reg = library.callbacks();
        reg.add<First>("First");
        reg.add<Second>("Second");
        reg.add<Counter>("Counter");
        reg.add<DestroyOwner>("DestroyOwner");
        reg.add<UnloadLevel>("UnloadLevel");
        reg.add<SetAgain>("SetAgain");
        reg.add<DeactivateOwner>("DeactivateOwner");
    }

    // A new object named `name` with a machine running the graph `json`, added under "graphs/<name>.json"
    // the first time.
    StateMachine& machine(const std::string& name, std::string_view graphJson, const std::string& graph = {}) {
        const std::string path = "graphs/" + (graph.empty() ? name : graph) + ".json";
        if (!library.has(path)) library.add(path, graphJson);
        return scene.createObject(name).addComponent<StateMachine>(path);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }

    Scene scene;
    StateGraphLibrary& library = scene.system<StateGraphLibrary>();
};

}  // namespace anim_test
