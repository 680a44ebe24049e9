#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableSurface.h"
#include "engine/physics/BoxVolume.h"
#include "engine/scene/Scene.h"

// A small level for the navigation tests: boxes of walkable ground, obstacle boxes and agents,
// stepped a frame at a time as the game steps them.
struct NavLevel {
    static constexpr float kDt = 1.0f / 60.0f;

    engine::Scene scene;
    engine::NavWorld& nav = scene.system<engine::NavWorld>();

    // Flat walkable ground of `size` (x, z) with its top at `center`.
    engine::WalkableSurface& ground(glm::vec3 center, glm::vec2 size) {
        engine::SceneObject& o = scene.createObject("Ground");
        o.transform().setPosition(center);
        engine::WalkableSurface& s = o.addComponent<engine::WalkableSurface>();
        s.size = glm::vec3(size.x, 0.0f, size.y);
        return s;
    }

    // A solid box marked as an obstacle, standing on the ground at `base`, turned `yaw` degrees.
    engine::BoxVolume& obstacle(glm::vec3 base, glm::vec3 size, float yaw = 0.0f) {
        engine::SceneObject& o = scene.createObject("Obstacle");
        o.transform().setPosition(base + glm::vec3(0.0f, size.y * 0.5f, 0.0f));
        o.transform().setEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
        engine::BoxVolume& v = o.addComponent<engine::BoxVolume>();
        v.size = size;
        v.navObstacle = true;
        return v;
    }

    engine::NavAgent& agent(glm::vec3 at) {
        engine::SceneObject& o = scene.createObject("Walker");
        o.transform().setPosition(at);
        return o.addComponent<engine::NavAgent>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }

    // Steps until `done` holds, at most `maxFrames`; true if it came to hold.
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene.frame(kDt);
        }
        return done();
    }

    // Steps until every changed tile has been rebuilt.
    bool settle(int maxFrames = 600) {
        scene.frame(kDt);  // changes are noticed in a step
        return runUntil([this] { return !nav.rebuilding(); }, maxFrames);
    }
};

// Horizontal distance, for positions compared on flat ground.
inline float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
