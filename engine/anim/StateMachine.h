#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateCallback.h"
#include "engine/anim/StateGraph.h"
#include "engine/scene/Component.h"

namespace engine {

// Runs one state graph for its object: holds the parameter values, the current state and the time in
// it, and the machine's own callback instances. The scene's AnimationSystem steps it once per frame
// in the Animation stage; the renderer reads currentPose() and poseTime().
class StateMachine : public Component {
public:
    // A machine for the graph at asset path `graphPath` (scene files set the "graph" field instead).
    explicit StateMachine(std::string graphPath = {});
    ~StateMachine() override;

    // Fields: "graph" (asset path of the state graph) and "speed".
    void describe(FieldVisitor& fields) override;
    // Asset path of the graph it runs.
    const std::string& graphPath() const { return graphPath_; }

    // Parameters, by name. A name the graph lacks or a parameter of another type throws AnimError.
    void setBool(std::string_view name, bool value);    // sets a bool parameter
    bool getBool(std::string_view name) const;          // reads a bool parameter
    void setTrigger(std::string_view name);             // sets a trigger until a transition takes it
    void resetTrigger(std::string_view name);           // clears a trigger no transition took
    bool getTrigger(std::string_view name) const;       // true while the trigger is set
    void setInteger(std::string_view name, int value);  // sets an int parameter
    int getInteger(std::string_view name) const;        // reads an int parameter
    void setFloat(std::string_view name, float value);  // sets a float parameter
    float getFloat(std::string_view name) const;        // reads a float parameter

    const std::string& currentState() const;        // name of the state it is in (the entry state at first)
    const std::string& currentPose() const;         // pose clip of that state, "" for none
    bool isInState(std::string_view name) const;    // in that state; a name the graph lacks throws AnimError
    float stateTime() const { return stateTime_; }  // seconds in the state so far, times speed
    float normalizedTime() const;                   // play-throughs of the state so far (1 = one full length)
    float poseTime() const;                 // seconds into the pose clip: wrapped when looping, else held at its end
    float speed() const { return speed_; }  // how fast state time runs; 1 is normal
    void setSpeed(float speed) { speed_ = speed; }  // 0 holds the pose; a negative speed counts as 0

    // Jumps to `name` on the next animation step, as that step's transition (exit callbacks of the
    // current state, then enter callbacks of `name`, even when it is the current state).
    void forceState(std::string_view name);
    // The first callback instance of type T this machine made, or null.
    template <class T>
    T* callback() const;

protected:
    void onCreate() override;   // loads the graph, makes this machine's callback instances, signs up for steps
    void onDestroy() override;  // signs off; no exit callbacks run

private:
    friend class AnimationSystem;
    enum class Phase { Enter, Update, Exit };  // which callback of a state to call

    // One animation step: the first enters the start state; later ones take at most one transition,
    // or run the update callbacks when none is taken. Only called while the machine runs.
    void step(float dt);
    // The first transition that may fire now, in checking order, or null.
    const StateGraph::Transition* chooseTransition() const;
    // True if the condition holds for the current parameter values.
    bool holds(const StateGraph::Condition& c) const;
    // Calls one phase of the state's callbacks; false once the machine stopped running or is gone.
    bool call(std::size_t state, Phase phase);
    // Index of parameter `name` of that type; throws AnimError naming `call` otherwise.
    std::size_t parameter(std::string_view name, StateGraph::ParameterType type, const char* call) const;
    // Index of state `name`; throws AnimError naming `call` otherwise.
    std::size_t stateIndex(std::string_view name, const char* call) const;
    // The graph; throws AnimError naming `call` before it is loaded.
    const StateGraph& loadedGraph(const char* call) const;

    std::string graphPath_;
    float speed_ = 1.0f;
    const StateGraph* graph_ = nullptr;
    std::vector<StateGraph::Value> values_;
    std::vector<std::vector<std::unique_ptr<StateCallback>>> callbacks_;  // per state, in listed order
    std::size_t state_ = 0;
    float stateTime_ = 0.0f;
    bool entered_ = false;               // the first step (entering the start state) has happened
    std::optional<std::size_t> forced_;  // state asked for by forceState, taken on the next step
};

template <class T>
T* StateMachine::callback() const {
    for (const auto& list : callbacks_) {
        for (const auto& c : list) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

}  // namespace engine
