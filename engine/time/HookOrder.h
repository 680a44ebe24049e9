#pragma once

namespace engine {

// Where a hook runs within its frame stage: lower first, whatever the order the systems were made in.
// Hooks that share a place run in the order they were added. Every runtime system has a place of its
// own here, so this list and docs/architecture.md's frame order are the one account of a frame.
enum class HookOrder : int {
    // PhysicsStep
    PhysicsWorld = 100,      // volumes synced, overlaps found, enter / stay / leave delivered
    SceneStep = 200,         // every running component's onPhysicsStep, seeing this step's overlaps
    // Tick
    SceneTick = 100,         // starts, then ticks
    // Routines
    SceneRoutines = 100,     // due routines and delayed calls
    // Navigation
    Navigation = 100,        // tile rebuilds, the crowd, agents into transforms
    // Animation
    StateMachines = 100,     // transitions and state callbacks
    // Tweens
    Tweens = 100,            // tweens and sequences step
    // Presentation
    DrawQueueClear = 100,    // last frame's batches emptied before anything adds to them
    CameraDirector = 200,    // the main camera placed before anything faces or projects through it
    Interface = 300,         // canvases lay out and draw through the placed camera
    Effects = 400,           // particles and lines, after the layout they may sit under
    // EndOfFrame
    SceneDestroys = 100,     // delayed and deferred destroys
    SceneLoad = 200,         // a pending scene load, once the old objects are gone
    AudioMix = 300,          // the tune held or let go with game time; a recording mixes the frame's samples
    // Any stage
    Unordered = 1000,        // after the runtime's own: probes and hooks of a program's own
};

}  // namespace engine
