/*
 * Turns the JSON text of a state graph into a StateGraph, checking it on the way.
 * StateGraph::parse drives the work in a fixed order: parameters and states are read and indexed
 * by name first, then TransitionReader resolves the entry and the transitions against those
 * indexes, and last the check order is worked out per state. Names that refer to states or
 * parameters become positions in the graph's lists. A fault found here goes through fail, which
 * throws AssetError with the file and the path of the field, so the caller gets a complete graph
 * or none.
 */
#include "engine/anim/StateGraph.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/anim/StateCallbackRegistry.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/JsonValues.h"

namespace engine {

using jsonvalues::joinKeys;
using jsonvalues::member;
using jsonvalues::shortText;
using nlohmann::json;

namespace {

using Keys = std::span<const std::string_view>;
// The keys each kind of object may hold. checkObject refuses a key that is not listed, so a new
// key has to be added here as well as read below.
constexpr std::string_view kGraphKeys[] = {"parameters", "states", "entry", "transitions"};
constexpr std::string_view kParameterKeys[] = {"name", "type", "default"};
constexpr std::string_view kStateKeys[] = {"name", "pose", "length", "loop", "callbacks"};
constexpr std::string_view kTransitionKeys[] = {"from", "to", "conditions", "exitTime", "canTransitionToSelf"};
constexpr std::string_view kConditionKeys[] = {"param", "op", "value"};
constexpr std::string_view kAny = "any";

// Pairs an op's spelling in the file with its enum value. opsFor spells the same names again, and
// the "unknown op" message lists them by hand, so the three have to change together.
struct OpName {
    std::string_view name;
    StateGraph::Op op;
};
constexpr OpName kOps[] = {{"true", StateGraph::Op::True}, {"false", StateGraph::Op::False},
                           {"set", StateGraph::Op::Set},   {"eq", StateGraph::Op::Eq},
                           {"ne", StateGraph::Op::Ne},     {"gt", StateGraph::Op::Gt},
                           {"lt", StateGraph::Op::Lt}};

// Marked noreturn because callers count on it: typeFromName ends in a call to it with no return
// after, and others go on to use a pointer or value that it has just ruled out.
[[noreturn]] void fail(const std::string& file, const std::string& field, const std::string& detail) {
    throw AssetError({file, "", "", field}, detail);
}

// Builds the path shown in errors. An empty prefix means the top level and adds no dot: at("",
// "entry") gives "entry", while at("states[2]", "name") gives "states[2].name".
std::string at(const std::string& prefix, std::string_view key) {
    return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
}

std::string item(const std::string& prefix, std::size_t i) { return prefix + "[" + std::to_string(i) + "]"; }

// A misspelt key would otherwise be ignored without a word, and the graph would quietly misbehave.
void checkObject(const json& node, Keys allowed, const std::string& file, const std::string& field) {
    if (!node.is_object()) fail(file, field, "expected an object { ... }, got " + shortText(node));
    std::string key;
    std::string error;
    // On an unknown key, knownKeys reports through both out-parameters: the key extends the path
    // and the error becomes the detail.
    if (!jsonvalues::knownKeys(node, allowed, key, error)) fail(file, at(field, key), error);
}

// Expects the key to be present: on a missing one, node.at throws the JSON library's own exception
// instead of an AssetError, so callers test with member first. Here `field` is the full path of
// the array itself, unlike in nameAt and boolAt, where it is the path of the enclosing object.
const json& arrayAt(const json& node, std::string_view key, const std::string& file, const std::string& field) {
    const json& v = node.at(key);
    if (!v.is_array()) fail(file, field, "expected an array, got " + shortText(v));
    return v;
}

std::string nameAt(const json& node, std::string_view key, const std::string& file, const std::string& field,
                   std::string_view what) {
    const json* v = member(node, key);
    // A missing key is reported at the enclosing object, since there is no field to point to; a
    // value of the wrong kind is reported at the field itself. An empty string counts as a wrong
    // value, so names returned from here have at least one character.
    if (!v) fail(file, field, "missing \"" + std::string(key) + "\" (the " + std::string(what) + ")");
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
        fail(file, at(field, key), "expected the " + std::string(what) + " as text, got " + shortText(*v));
    }
    return v->get<std::string>();
}

bool boolAt(const json& node, std::string_view key, bool fallback, const std::string& file, const std::string& field) {
    const json* v = member(node, key);
    // The fallback covers absence alone. A value of another type, such as 0 or "true", fails
    // instead of being converted.
    if (!v) return fallback;
    if (!v->is_boolean()) fail(file, at(field, key), "expected true or false, got " + shortText(*v));
    return v->get<bool>();
}

// A number (already checked to be one) as a float, refused when it lies beyond a float's range.
float floatAt(const json& v, const std::string& file, const std::string& field) {
    float out = 0.0f;
    std::string error;
    if (!jsonvalues::toFloat(v, out, error)) fail(file, field, error);
    return out;
}

StateGraph::ParameterType typeFromName(const json& v, const std::string& file, const std::string& field) {
    // A type that is not text skips the comparisons and ends in the same error as an unknown word.
    if (v.is_string()) {
        const std::string& t = v.get_ref<const std::string&>();
        if (t == "bool") return StateGraph::ParameterType::Bool;
        if (t == "trigger") return StateGraph::ParameterType::Trigger;
        if (t == "int") return StateGraph::ParameterType::Int;
        if (t == "float") return StateGraph::ParameterType::Float;
    }
    fail(file, field, "unknown parameter type " + shortText(v) + " (expected one of: bool, trigger, int, float)");
}

// A value of the parameter's own type: a bool default is true or false, an int one a whole number.
StateGraph::Value valueOf(const json& v, const StateGraph::Parameter& p, const std::string& file,
                          const std::string& field) {
    // Just the member that matches the parameter's type is written; the others keep their
    // defaults, so a reader of the value has to go by the type too.
    StateGraph::Value out;
    const std::string what = std::string(StateGraph::typeName(p.type)) + " parameter '" + p.name + "'";
    switch (p.type) {
        case StateGraph::ParameterType::Bool:
        case StateGraph::ParameterType::Trigger:
            if (!v.is_boolean()) fail(file, field, "expected true or false for " + what + ", got " + shortText(v));
            out.flag = v.get<bool>();
            break;
        case StateGraph::ParameterType::Int:
            // The JSON library stores 2.0 as a floating-point number, so it is refused here
            // although its value is whole.
            if (!v.is_number_integer()) {
                fail(file, field, "expected a whole number for " + what + ", got " + shortText(v));
            }
            // The parser keeps non-negative integers as unsigned 64-bit, and reading a huge one as
            // signed could wrap it to a negative number that passes the test. So each kind is
            // compared in its own type: 3000000000 takes the unsigned branch and exceeds
            // 2147483647, while -3000000000 takes the signed one and falls below INT_MIN. What
            // remains fits the int read below.
            if (v.is_number_unsigned() ? v.get<std::uint64_t>() > INT_MAX
                                       : (v.get<std::int64_t>() > INT_MAX || v.get<std::int64_t>() < INT_MIN)) {
                fail(file, field, "number out of range for " + what + ": " + shortText(v));
            }
            out.integer = v.get<int>();
            break;
        case StateGraph::ParameterType::Float:
            // Whole numbers are welcome for a float parameter: 3 is accepted as well as 3.0.
            if (!v.is_number()) fail(file, field, "expected a number for " + what + ", got " + shortText(v));
            out.real = floatAt(v, file, field);
            break;
    }
    return out;
}

// Which comparisons make sense for each type. Floats have no eq / ne: a float that is computed
// each frame almost never lands on an exact value, so such a condition would silently never hold.
std::vector<std::string_view> opsFor(StateGraph::ParameterType type) {
    switch (type) {
        case StateGraph::ParameterType::Bool:
            return {"true", "false"};
        case StateGraph::ParameterType::Trigger:
            return {"set"};
        case StateGraph::ParameterType::Int:
            return {"eq", "ne", "gt", "lt"};
        case StateGraph::ParameterType::Float:
            return {"gt", "lt"};
    }
    // Reached just for a value outside the enum; the empty list then makes condition refuse
    // whatever op was given.
    return {};
}

std::vector<StateGraph::Parameter> readParameters(const json& doc, const std::string& file) {
    std::vector<StateGraph::Parameter> out;
    const json* list = member(doc, "parameters");
    // Parameters are optional. Without them the list is empty, and a condition in the file then
    // fails as naming an unknown parameter.
    if (!list) return out;
    if (!list->is_array()) fail(file, "parameters", "expected an array, got " + shortText(*list));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& node = (*list)[i];
        const std::string field = item("parameters", i);
        checkObject(node, kParameterKeys, file, field);
        StateGraph::Parameter p;
        p.name = nameAt(node, "name", file, field, "parameter name");
        // Duplicates have to be caught here, because indexByName would keep the first and leave
        // the second unreachable by name. The scan over earlier entries is quadratic, which suits
        // short lists written by hand.
        for (const StateGraph::Parameter& earlier : out) {
            if (earlier.name == p.name) fail(file, at(field, "name"), "duplicate parameter name '" + p.name + "'");
        }
        const json* type = member(node, "type");
        if (!type) fail(file, field, "missing \"type\" of parameter '" + p.name + "' (bool, trigger, int or float)");
        p.type = typeFromName(*type, file, at(field, "type"));
        // Comes after the type is set, since valueOf chooses its checks by p.type. Without a
        // default, the parameter keeps the initial value a new Parameter has.
        if (const json* d = member(node, "default")) p.initial = valueOf(*d, p, file, at(field, "default"));
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<StateGraph::State> readStates(const json& doc, const std::string& file,
                                          const StateCallbackRegistry& callbacks) {
    // Tested before arrayAt, which needs the key to exist. The empty field means the fault belongs
    // to the document as a whole.
    if (!member(doc, "states")) fail(file, "", "missing \"states\" (a graph needs at least one state)");
    const json& list = arrayAt(doc, "states", file, "states");
    if (list.empty()) fail(file, "states", "no states (a graph needs at least one)");
    std::vector<StateGraph::State> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& node = list[i];
        const std::string field = item("states", i);
        checkObject(node, kStateKeys, file, field);
        StateGraph::State s;
        s.name = nameAt(node, "name", file, field, "state name");
        // A transition whose "from" is "any" is read as kAnyState, so a state with that name could
        // not be given transitions of its own.
        if (s.name == kAny) fail(file, at(field, "name"), "'any' is reserved for transitions from any state");
        for (const StateGraph::State& earlier : out) {
            if (earlier.name == s.name) fail(file, at(field, "name"), "duplicate state name '" + s.name + "'");
        }
        if (const json* pose = member(node, "pose")) {
            if (!pose->is_string()) fail(file, at(field, "pose"), "expected a pose name, got " + shortText(*pose));
            s.pose = pose->get<std::string>();
        }
        if (const json* length = member(node, "length")) {
            // Written as "not above 0" so that zero and negatives fail in one test. The type is
            // checked first because get<double> throws the library's own exception on text, for
            // example.
            if (!length->is_number() || !(length->get<double>() > 0.0)) {
                fail(file, at(field, "length"), "expected a length in seconds above 0, got " + shortText(*length));
            }
            s.length = floatAt(*length, file, at(field, "length"));
        }
        s.loop = boolAt(node, "loop", false, file, field);
        if (member(node, "callbacks")) {
            const json& names = arrayAt(node, "callbacks", file, at(field, "callbacks"));
            for (std::size_t c = 0; c < names.size(); ++c) {
                const std::string cf = item(at(field, "callbacks"), c);
                if (!names[c].is_string()) fail(file, cf, "expected a callback class name, got " + shortText(names[c]));
                const std::string name = names[c].get<std::string>();
                // Checked while loading, so a misspelt class is reported with its place, such as
                // states[1].callbacks[0]. The graph keeps just the name and creates no instance
                // here; the order of the list is kept, and a name listed twice stays twice.
                if (!callbacks.has(name)) {
                    fail(file, cf, "unknown state callback '" + name + "' (no class is registered under that name)");
                }
                s.callbacks.push_back(name);
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The document itself: JSON (comments allowed) holding one object of the graph's keys.
json readDocument(std::string_view jsonText, const std::string& file) {
    json doc = jsontext::parse(std::string(jsonText), file);
    if (!doc.is_object()) {
        fail(
            file, "",
            "expected a state graph { \"parameters\", \"states\", \"entry\", \"transitions\" }, got " + shortText(doc));
    }
    // The empty field makes an unknown top-level key appear in the error as the bare key.
    checkObject(doc, kGraphKeys, file, "");
    return doc;
}

// Names to their place in file order, for the lookups the later steps and the machines make.
template <class Item>
std::map<std::string, std::size_t, std::less<>> indexByName(const std::vector<Item>& items) {
    // The map holds copies of the names and positions rather than pointers, so it stays valid when
    // the graph is moved. It does rely on the list keeping its order afterwards. std::less<> lets
    // a lookup take a string_view without building a string.
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < items.size(); ++i) index.emplace(items[i].name, i);
    return index;
}

// Reads what refers back to the parameters and states already read: the entry and the transitions.
class TransitionReader {
public:
    // Keeps references, so the graph and the file name have to outlive the reader. The graph's
    // parameter and state indexes must be filled before entry or transitions is called, as both
    // resolve names through them.
    TransitionReader(const StateGraph& graph, const std::string& file) : graph_(graph), file_(file) {}

    // The "entry" state a machine starts in.
    std::size_t entry(const json& doc) const {
        if (!member(doc, "entry")) fail(file_, "", "missing \"entry\" (the state a machine starts in)");
        // "any" is refused here as an unknown state, because readStates lets no state take that
        // name.
        return stateAt(doc, "entry", "");
    }

    // Every transition of the file, in file order.
    std::vector<StateGraph::Transition> transitions(const json& doc) const {
        std::vector<StateGraph::Transition> out;
        const json* list = member(doc, "transitions");
        // Transitions are optional too; a graph without them gets an empty check order for each
        // state.
        if (!list) return out;
        if (!list->is_array()) fail(file_, "transitions", "expected an array, got " + shortText(*list));
        for (std::size_t i = 0; i < list->size(); ++i) out.push_back(transition((*list)[i], item("transitions", i)));
        return out;
    }

private:
    // The state named by `key` of `node`; it must be one of the graph's.
    std::size_t stateAt(const json& node, std::string_view key, const std::string& field) const {
        const std::string name = nameAt(node, key, file_, field, "state name");
        // Positions are returned instead of names, so a renamed or missing state shows up now, and
        // later users of the graph can index straight into its states.
        auto found = graph_.findState(name);
        if (!found) fail(file_, at(field, key), "unknown state '" + name + "'");
        return *found;
    }

    StateGraph::Transition transition(const json& node, const std::string& field) const {
        checkObject(node, kTransitionKeys, file_, field);
        StateGraph::Transition t;
        const json* from = member(node, "from");
        // Just the exact text "any" gives kAnyState. A missing, empty or non-text "from" goes on
        // to stateAt, which reports it like any other bad state name.
        t.from = from && from->is_string() && from->get_ref<const std::string&>() == kAny
                     ? StateGraph::kAnyState
                     : stateAt(node, "from", field);
        // stateAt would refuse "any" as well, but with "unknown state", which would puzzle someone
        // who has just used the word in "from".
        if (const json* to = member(node, "to"); to && to->is_string() && to->get_ref<const std::string&>() == kAny) {
            fail(file_, at(field, "to"), "a transition leads to one state, not to 'any'");
        }
        t.to = stateAt(node, "to", field);
        if (const json* exit = member(node, "exitTime")) {
            // Zero is allowed and there is no upper limit, so 1.5 passes. Without the key,
            // t.exitTime stays as a new Transition has it.
            if (!exit->is_number() || exit->get<double>() < 0.0) {
                fail(file_, at(field, "exitTime"), "expected a normalized time of 0 or more, got " + shortText(*exit));
            }
            t.exitTime = floatAt(*exit, file_, at(field, "exitTime"));
        }
        t.canTransitionToSelf = boolAt(node, "canTransitionToSelf", false, file_, field);
        // Tests for the key, not its value: even an explicit false is refused on a transition from
        // a named state, where the setting would have no meaning.
        if (member(node, "canTransitionToSelf") && t.from != StateGraph::kAnyState) {
            fail(file_, at(field, "canTransitionToSelf"), "applies only to transitions from \"any\"");
        }
        // A transition may leave out its conditions, or give an empty array; both leave the list
        // empty.
        if (member(node, "conditions")) {
            const json& conds = arrayAt(node, "conditions", file_, at(field, "conditions"));
            for (std::size_t c = 0; c < conds.size(); ++c) {
                t.conditions.push_back(condition(conds[c], item(at(field, "conditions"), c)));
            }
        }
        return t;
    }

    StateGraph::Condition condition(const json& node, const std::string& field) const {
        checkObject(node, kConditionKeys, file_, field);
        StateGraph::Condition cond;
        const std::string param = nameAt(node, "param", file_, field, "parameter name");
        auto index = graph_.findParameter(param);
        if (!index) fail(file_, at(field, "param"), "unknown parameter '" + param + "'");
        cond.parameter = *index;
        const StateGraph::Parameter& p = graph_.parameters()[*index];
        const std::string op = nameAt(node, "op", file_, field, "comparison (op)");
        // Two checks follow, to tell a misspelling from a misuse. With "eq" on a float parameter,
        // the op is found in kOps, but opsFor(Float) returns gt and lt, so the second check fails
        // and names those two as the choices.
        auto known = std::find_if(std::begin(kOps), std::end(kOps), [&](const OpName& o) { return o.name == op; });
        if (known == std::end(kOps)) {
            fail(file_, at(field, "op"), "unknown op '" + op + "' (expected one of: true, false, set, eq, ne, gt, lt)");
        }
        const std::vector<std::string_view> allowed = opsFor(p.type);
        if (std::find(allowed.begin(), allowed.end(), op) == allowed.end()) {
            fail(file_, at(field, "op"),
                 "op '" + op + "' does not apply to " + std::string(StateGraph::typeName(p.type)) + " parameter '" +
                     p.name + "' (use one of: " + joinKeys(allowed) + ")");
        }
        cond.op = known->op;
        // For bool and trigger parameters the op itself says what is wanted, so a "value" beside
        // it would have no effect. It is refused rather than ignored.
        const bool compares = p.type == StateGraph::ParameterType::Int || p.type == StateGraph::ParameterType::Float;
        const json* value = member(node, "value");
        if (compares && !value) fail(file_, field, "op '" + op + "' needs a \"value\" to compare with");
        if (!compares && value) fail(file_, at(field, "value"), "op '" + op + "' takes no \"value\"");
        // Goes through the same checks as a default, so the value has the parameter's own type:
        // 2.5 against an int parameter fails.
        if (value) cond.value = valueOf(*value, p, file_, at(field, "value"));
        return cond;
    }

    const StateGraph& graph_;
    const std::string& file_;
};

// Worked out once here, so a machine's step is a plain walk over a short list: for each state, every
// "any" transition, then its own, each in file order.
std::vector<std::vector<std::size_t>> checkOrderOf(std::size_t stateCount,
                                                   const std::vector<StateGraph::Transition>& transitions) {
    // Say the states are idle (0), run (1) and hit (2), and the transitions are idle to run (0),
    // any to hit (1) and run to idle (2). The result is {1, 0} for idle, {1, 2} for run and {1}
    // for hit.
    std::vector<std::vector<std::size_t>> order(stateCount);
    for (std::size_t s = 0; s < stateCount; ++s) {
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            // Added even when the transition leads back to state s, as with hit above.
            // canTransitionToSelf is not looked at here, so whoever walks the list has to apply
            // it.
            if (transitions[i].from == StateGraph::kAnyState) order[s].push_back(i);
        }
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            // Relies on kAnyState never being equal to a state's position; otherwise that state
            // would get the "any" transitions twice.
            if (transitions[i].from == s) order[s].push_back(i);
        }
    }
    return order;
}

}  // namespace

// Gives the same words that typeFromName accepts, so an error names a type just as the file spells
// it. The "?" covers a value outside the enum.
std::string_view StateGraph::typeName(ParameterType type) {
    switch (type) {
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
    }
    return "?";
}

// The result is a position in parameters(), or nullopt for an unknown name; condition depends on
// that to report the fault with its path.
std::optional<std::size_t> StateGraph::findParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    if (it == parameterIndex_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> StateGraph::findState(std::string_view name) const {
    auto it = stateIndex_.find(name);
    if (it == stateIndex_.end()) return std::nullopt;
    return it->second;
}

StateGraph StateGraph::parse(std::string_view jsonText, const std::string& file,
                             const StateCallbackRegistry& callbacks) {
    const json doc = readDocument(jsonText, file);
    StateGraph g;
    g.file_ = file;
    g.parameters_ = readParameters(doc, file);
    // Has to precede the reader, whose conditions look parameters up through this index; the same
    // goes for the state index below. Built any later, each name would come back as unknown.
    g.parameterIndex_ = indexByName(g.parameters_);
    g.states_ = readStates(doc, file, callbacks);
    g.stateIndex_ = indexByName(g.states_);
    const TransitionReader reader(g, file);
    g.entry_ = reader.entry(doc);
    g.transitions_ = reader.transitions(doc);
    // Comes last because it stores positions in transitions_, so a later change to that list or to
    // the states would leave it out of step. By now the entry, both ends of each transition and
    // each condition's parameter are known to lie in range.
    g.checkOrder_ = checkOrderOf(g.states_.size(), g.transitions_);
    return g;
}

}  // namespace engine
