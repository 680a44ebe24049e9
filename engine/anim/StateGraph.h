#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StateCallbackRegistry;

// A state graph as read from its JSON file, checked through: parameters, states with their pose and
// callbacks, transitions with conditions. Shared read-only by every machine that uses the file.
class StateGraph {
public:
    enum class ParameterType { Bool, Trigger, Int, Float };  // what a parameter holds
    // One parameter value; only the member of the parameter's type is used.
    struct Value {
        bool flag = false;  // bool and trigger
        int integer = 0;    // int
        float real = 0.0f;  // float
    };
    // A parameter game code sets by name.
    struct Parameter {
        std::string name;                          // unique in the graph
        ParameterType type = ParameterType::Bool;  // what it holds
        Value initial;                             // the file's "default"
    };
    // A state: what the renderer shows and which callbacks run while in it.
    struct State {
        std::string name;                    // unique in the graph
        std::string pose;                    // clip the renderer shows; empty for none
        float length = 1.0f;                 // seconds of one play-through
        bool loop = false;                   // plays again from the start at its end
        std::vector<std::string> callbacks;  // callback class names, in calling order
    };
    enum class Op { True, False, Set, Eq, Ne, Gt, Lt };  // how a condition tests its parameter
    // One test on a parameter; a transition needs all of its conditions.
    struct Condition {
        std::size_t parameter = 0;  // index into parameters()
        Op op = Op::True;           // the test
        Value value;                // compared against, for eq / ne / gt / lt
    };
    static constexpr std::size_t kAnyState = static_cast<std::size_t>(-1);  // "from": "any"
    // A way out of a state (or out of any state) into another.
    struct Transition {
        std::size_t from = kAnyState;       // index into states(), or kAnyState
        std::size_t to = 0;                 // index into states()
        std::vector<Condition> conditions;  // all must hold; none means always
        std::optional<float> exitTime;      // normalized time of the source state it waits for
        bool canTransitionToSelf = false;   // an "any" transition may re-enter the state it leads to
    };

    // Reads and checks a graph; throws AssetError naming `file` and what is wrong. Callback names
    // are checked against `callbacks`. JSON comments are allowed.
    static StateGraph parse(std::string_view jsonText, const std::string& file, const StateCallbackRegistry& callbacks);

    const std::string& file() const { return file_; }                         // asset path it came from
    std::span<const Parameter> parameters() const { return parameters_; }     // in file order
    std::span<const State> states() const { return states_; }                 // in file order
    std::span<const Transition> transitions() const { return transitions_; }  // in file order
    std::size_t entry() const { return entry_; }                              // the state a machine starts in
    std::optional<std::size_t> findParameter(std::string_view name) const;    // index, if the graph has it
    std::optional<std::size_t> findState(std::string_view name) const;        // index, if the graph has it
    // The transitions to check while in `state`, in checking order: every "any" one, then its own.
    std::span<const std::size_t> checkOrder(std::size_t state) const { return checkOrder_[state]; }
    // "bool", "trigger", "int" or "float", as the files spell it.
    static std::string_view typeName(ParameterType type);

private:
    std::string file_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::size_t entry_ = 0;
    std::map<std::string, std::size_t, std::less<>> parameterIndex_;
    std::map<std::string, std::size_t, std::less<>> stateIndex_;
    std::vector<std::vector<std::size_t>> checkOrder_;
};

}  // namespace engine
