/*
 * Holds the do-nothing defaults, so a subclass overrides just the calls it needs.
 */
#include "engine/anim/StateCallback.h"

namespace engine {

StateCallback::~StateCallback() = default;

void StateCallback::onStateEnter(StateMachine&) {}

void StateCallback::onStateUpdate(StateMachine&) {}

void StateCallback::onStateExit(StateMachine&) {}

}  // namespace engine
