#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Signal.h"

namespace game {

class CustomerController;

// The game's event hub, for components that hold no reference to each other.
//
// Rules every listener follows:
//  - subscribe in onEnable and remove the same handler in onDisable, so the lists only ever hold
//    running components (a scene load disables, and so unsubscribes, the whole old scene);
//  - a handler has exactly the event's argument types, e.g. `void SpawnMoney(glm::vec3, float)`.
// Raising (`Events::ThrowRopeEvent.raise()`) calls every handler subscribed at that moment, in the
// order they subscribed, before it returns; with none it does nothing. Raising two events in a row
// reads the second list afresh, so a handler of the first may change who hears the second.
class Events {
public:
    Events() = delete;

    static engine::Signal<> LevelCompletedEvent;       // the level is won
    static engine::Signal<> StopConfettiesEvent;       // moving on to the next level: confetti off
    static engine::Signal<> LevelStartedEvent;         // a level has begun (first start, next, restart)
    static engine::Signal<glm::vec3, float> SpawnMoneyEvent;  // money at a position, with an amount
    static engine::Signal<std::string, glm::vec3, float> SpawnVFXForUIEvent;  // effect name, position, scale
    static engine::Signal<CustomerController*> OnQueueOrderUpdate;  // this customer left the queue
    static engine::Signal<> ThrowRopeEvent;            // an animal was stacked: throw the rope
    static engine::Signal<> AtmaCekmeTriggerEvent;     // a catch ran out of time: throw and pull
    static engine::Signal<> TriggerFinishedEvent;      // right after the throw and pull: the catch is over
    static engine::Signal<> StopCatchingCorotine;      // the player mounted: every catch in progress stops
    static engine::Signal<> OnSpeedUpgraded;           // walking speed bought
    static engine::Signal<> OnCapacityUpgraded;        // carrying capacity bought
    static engine::Signal<> OnLevelUpgraded;           // the player level was raised and saved
};

}  // namespace game
