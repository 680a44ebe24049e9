/*
 * Plays a state graph on behalf of one scene object. Creation fetches the shared graph from the
 * scene's library, builds this machine's own callback objects, fills the parameter values with
 * their defaults and signs up for animation steps. Game code then changes parameters by name or
 * forces a state, and nothing moves until the next step, which advances the state time, picks at
 * most one change of state and runs the callbacks. The graph is only read; values, current state
 * and time belong to the machine. Callbacks may change or even destroy the machine, so stepping
 * checks a handle to itself after they run.
 */
#include "engine/anim/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/AnimError.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/StateGraphLibrary.h"
#include "engine/assets/AssetError.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// Handed out by reference while no graph is loaded, so it has to outlive the call.
const std::string kNone;
}  // namespace

StateMachine::StateMachine(std::string graphPath) : graphPath_(std::move(graphPath)) {}

StateMachine::~StateMachine() = default;

void StateMachine::describe(FieldVisitor& fields) {
    fields.field("graph", graphPath_);
    fields.field("speed", speed_);
}

// The callback lists are built in a local first, so an unregistered name throws before any member
// has changed.
void StateMachine::onCreate() {
    // With no file to name, the message starts at the object: "object 'Gate', component
    // StateMachine, field 'graph': no state graph set".
    if (graphPath_.empty()) throw AssetError({"", object().name(), "StateMachine", "graph"}, "no state graph set");
    StateGraphLibrary& library = scene().system<StateGraphLibrary>();
    const StateGraph& graph = library.graph(graphPath_);

    // Every machine gets its own instances, made now and kept for its life, so callbacks may hold
    // per-machine data.
    std::vector<std::vector<std::unique_ptr<StateCallback>>> made(graph.states().size());
    for (std::size_t s = 0; s < graph.states().size(); ++s) {
        for (const std::string& name : graph.states()[s].callbacks) {
            auto instance = library.callbacks().create(name);
            if (!instance) throw AnimError(graph.file() + ": state callback '" + name + "' is not registered");
            made[s].push_back(std::move(instance));
        }
    }
    graph_ = &graph;
    callbacks_ = std::move(made);
    values_.clear();
    // Kept in the order of the graph's parameters, so an index from findParameter or a condition
    // also fits values_.
    for (const StateGraph::Parameter& p : graph.parameters()) values_.push_back(p.initial);
    state_ = graph.entry();
    // Signing up comes last, once the graph, values and callbacks that a step uses are in place.
    scene().system<AnimationSystem>().add(*this);
}

void StateMachine::onDestroy() {
    if (AnimationSystem* system = scene().findSystem<AnimationSystem>()) system->remove(*this);
}

// ---- parameters -------------------------------------------------------------------------------

const StateGraph& StateMachine::loadedGraph(const char* call) const {
    if (!graph_) {
        throw AnimError((graphPath_.empty() ? std::string("StateMachine") : graphPath_) + ": " + call +
                        " before the machine has loaded its graph");
    }
    return *graph_;
}

// Turns a name into an index for values_, refusing a wrong type because the accessors each touch
// just one member of Value. Calling setTrigger on a bool gives, for example, "graphs/gate.json:
// parameter 'open' has type bool, not trigger (setTrigger on object 'Gate')".
std::size_t StateMachine::parameter(std::string_view name, StateGraph::ParameterType type, const char* call) const {
    const StateGraph& g = loadedGraph(call);
    const std::string where = " (" + std::string(call) + " on object '" + object().name() + "')";
    auto index = g.findParameter(name);
    if (!index) throw AnimError(g.file() + ": no parameter '" + std::string(name) + "'" + where);
    const StateGraph::ParameterType actual = g.parameters()[*index].type;
    if (actual != type) {
        throw AnimError(g.file() + ": parameter '" + std::string(name) + "' has type " +
                        std::string(StateGraph::typeName(actual)) + ", not " + std::string(StateGraph::typeName(type)) +
                        where);
    }
    return *index;
}

void StateMachine::setBool(std::string_view name, bool value) {
    values_[parameter(name, StateGraph::ParameterType::Bool, "setBool")].flag = value;
}

bool StateMachine::getBool(std::string_view name) const {
    return values_[parameter(name, StateGraph::ParameterType::Bool, "getBool")].flag;
}

void StateMachine::setTrigger(std::string_view name) {
    // A plain flag, not a counter: setting it twice before a transition takes it still fires once.
    values_[parameter(name, StateGraph::ParameterType::Trigger, "setTrigger")].flag = true;
}

void StateMachine::resetTrigger(std::string_view name) {
    values_[parameter(name, StateGraph::ParameterType::Trigger, "resetTrigger")].flag = false;
}

bool StateMachine::getTrigger(std::string_view name) const {
    return values_[parameter(name, StateGraph::ParameterType::Trigger, "getTrigger")].flag;
}

void StateMachine::setInteger(std::string_view name, int value) {
    values_[parameter(name, StateGraph::ParameterType::Int, "setInteger")].integer = value;
}

int StateMachine::getInteger(std::string_view name) const {
    return values_[parameter(name, StateGraph::ParameterType::Int, "getInteger")].integer;
}

void StateMachine::setFloat(std::string_view name, float value) {
    values_[parameter(name, StateGraph::ParameterType::Float, "setFloat")].real = value;
}

float StateMachine::getFloat(std::string_view name) const {
    return values_[parameter(name, StateGraph::ParameterType::Float, "getFloat")].real;
}

// ---- states -----------------------------------------------------------------------------------

std::size_t StateMachine::stateIndex(std::string_view name, const char* call) const {
    const StateGraph& g = loadedGraph(call);
    auto index = g.findState(name);
    if (!index) {
        throw AnimError(g.file() + ": no state '" + std::string(name) + "' (" + call + " on object '" +
                        object().name() + "')");
    }
    return *index;
}

const std::string& StateMachine::currentState() const { return graph_ ? graph_->states()[state_].name : kNone; }

const std::string& StateMachine::currentPose() const { return graph_ ? graph_->states()[state_].pose : kNone; }

// Unlike currentState(), which returns an empty name, this throws when no graph is loaded yet.
bool StateMachine::isInState(std::string_view name) const { return stateIndex(name, "isInState") == state_; }

// Keeps growing past 1 in looping states too: 5 seconds in a state of length 2 gives 2.5.
float StateMachine::normalizedTime() const { return graph_ ? stateTime_ / graph_->states()[state_].length : 0.0f; }

float StateMachine::poseTime() const {
    if (!graph_) return 0.0f;
    const StateGraph::State& s = graph_->states()[state_];
    // After 5 seconds in a state of length 2, a looping clip is at 1 and any other is held at 2.
    return s.loop ? std::fmod(stateTime_, s.length) : std::min(stateTime_, s.length);
}

// The name is checked right away but the jump waits for the next step; a second call before then
// replaces the first.
void StateMachine::forceState(std::string_view name) { forced_ = stateIndex(name, "forceState"); }

// ---- stepping ---------------------------------------------------------------------------------

bool StateMachine::holds(const StateGraph::Condition& c) const {
    const StateGraph::Value& v = values_[c.parameter];
    // Greater and less exist for both number types, and the value sits in a different member for
    // each, so the parameter's type picks which pair to compare.
    const bool isInt = graph_->parameters()[c.parameter].type == StateGraph::ParameterType::Int;
    switch (c.op) {
        case StateGraph::Op::True:
        case StateGraph::Op::Set:
            return v.flag;
        case StateGraph::Op::False:
            return !v.flag;
        case StateGraph::Op::Eq:
            return v.integer == c.value.integer;
        case StateGraph::Op::Ne:
            return v.integer != c.value.integer;
        case StateGraph::Op::Gt:
            return isInt ? v.integer > c.value.integer : v.real > c.value.real;
        case StateGraph::Op::Lt:
            return isInt ? v.integer < c.value.integer : v.real < c.value.real;
    }
    return false;
}

const StateGraph::Transition* StateMachine::chooseTransition() const {
    const float normalized = normalizedTime();
    for (std::size_t index : graph_->checkOrder(state_)) {
        const StateGraph::Transition& t = graph_->transitions()[index];
        // Without this an "any" transition whose conditions stay true would restart its state every frame.
        if (t.from == StateGraph::kAnyState && t.to == state_ && !t.canTransitionToSelf) continue;
        // Measured against total play-throughs, so with an exit time of 0.9 and a length of 2 the
        // transition is held back until 1.8 seconds, and later loops do not hold it back again.
        if (t.exitTime && normalized < *t.exitTime) continue;
        // True for an empty list, so a transition without conditions fires as soon as its exit
        // time allows. The first match wins, which makes the checking order a priority.
        if (std::all_of(t.conditions.begin(), t.conditions.end(), [this](const auto& c) { return holds(c); })) {
            return &t;
        }
    }
    return nullptr;
}

bool StateMachine::call(std::size_t state, Phase phase) {
    const Ref<StateMachine> self(this);
    for (std::size_t i = 0; i < callbacks_[state].size(); ++i) {
        StateCallback& callback = *callbacks_[state][i];
        switch (phase) {
            case Phase::Enter:
                callback.onStateEnter(*this);
                break;
            case Phase::Update:
                callback.onStateUpdate(*this);
                break;
            case Phase::Exit:
                callback.onStateExit(*this);
                break;
        }
        // The callback may have destroyed this object (or unloaded the level, freeing it): ask the
        // handle before touching any member. A machine switched off mid-list stays silent too.
        if (!self || !isActiveAndEnabled()) return false;
    }
    return true;
}

void StateMachine::step(float dt) {
    if (!graph_) return;
    if (!entered_) {
        // Entering the start state is this step's one change of state.
        entered_ = true;
        // A state forced before the first step replaces the entry state, whose callbacks then do
        // not run.
        if (forced_) state_ = *std::exchange(forced_, std::nullopt);
        stateTime_ = 0.0f;
        call(state_, Phase::Enter);
        // No time is added and no transition or update callback is tried until the following step.
        return;
    }

    // Advanced before transitions are examined, so exit times see this step's time.
    stateTime_ += dt * std::max(speed_, 0.0f);
    // Emptied before callbacks run, so a forceState made inside one survives for the next step. A
    // forced jump skips the search below, leaving conditions untested and triggers set.
    std::optional<std::size_t> next = std::exchange(forced_, std::nullopt);
    if (!next) {
        if (const StateGraph::Transition* t = chooseTransition()) {
            next = t->to;
            // Consumed before any callback runs, so a callback that sets the trigger again keeps it.
            for (const StateGraph::Condition& c : t->conditions) {
                // Only triggers this transition tested are cleared; bools and other triggers keep
                // their values.
                if (c.op == StateGraph::Op::Set) values_[c.parameter].flag = false;
            }
        }
    }
    if (!next) {
        call(state_, Phase::Update);
        return;
    }

    // A false result from call() means either stopped or destroyed. This handle tells them apart,
    // since a stopped machine must still finish the change while a destroyed one has no members
    // left to write.
    const Ref<StateMachine> self(this);
    const bool running = call(state_, Phase::Exit);
    if (!self) return;
    // A transition, once begun, always lands; only the callbacks stop when the machine stops.
    state_ = *next;
    // Time beyond the exit point is dropped, and a state re-entering itself also starts again from
    // 0.
    stateTime_ = 0.0f;
    // If the machine stopped during exit, the new state's enter callbacks are skipped and not made
    // up later, as entered_ is already true.
    if (running) call(state_, Phase::Enter);
}

// Components that hold a Ref<StateMachine> mostly see the class declared ahead only, so they cannot
// make the reference's helpers themselves; they are made once here, where it is complete (a compiler
// that inlines every use elsewhere would otherwise leave the program without them).
template std::string_view detail::componentTypeName<StateMachine>();
template Component* detail::pickComponent<StateMachine>(SceneObject& object);

}  // namespace engine
