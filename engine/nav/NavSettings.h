#pragma once

namespace engine {

// How the walkable surface is built and how agents are placed on it. Changing a setting after the
// surface exists takes effect at the next full build.
struct NavSettings {
    float cellSize = 0.3f;         // horizontal size of one surface cell, metres
    float cellHeight = 0.2f;       // vertical size of one surface cell, metres
    float agentRadius = 0.5f;      // how far walkable ground keeps from edges and obstacles
    float agentHeight = 2.0f;      // clearance an agent needs under anything overhead
    float agentClimb = 0.4f;       // highest step an agent walks up or down
    float maxSlope = 45.0f;        // steepest walkable ground, degrees
    int tileCells = 48;            // cells along one side of a tile (14.4 m at 0.3 m cells)
    int rebuildTilesPerFrame = 2;  // tiles rebuilt per navigation step after something changed
    // Threads that rebuild changed tiles, which join the surface at the next step; 0 rebuilds them on
    // the game thread within the step (at most one per core).
    int rebuildWorkers = 2;
    int buildWorkers = 4;          // threads for a full build (at most one per core); same result for any
    int maxAgents = 256;           // agents the crowd holds before it grows
    float snapDistance = 3.0f;     // how far an agent or a destination off the surface may be moved onto it
};

}  // namespace engine
