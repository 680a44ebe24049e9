#pragma once

namespace engine {

class StateMachine;

// Game code that runs while a state machine is in a state. A graph names these classes per state;
// every machine makes its own instances when it is created, so an instance may keep per-machine
// data (one character's timers never leak into another's). All three calls do nothing by default.
class StateCallback {
public:
    virtual ~StateCallback();

    // The machine has just entered the state (after the previous state's exit callbacks).
    virtual void onStateEnter(StateMachine& machine);
    // Every animation step the machine stays in the state, from the step after it entered.
    virtual void onStateUpdate(StateMachine& machine);
    // The machine is leaving the state; the next state's enter callbacks follow.
    virtual void onStateExit(StateMachine& machine);
};

}  // namespace engine
