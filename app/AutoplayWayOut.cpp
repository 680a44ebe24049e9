#include "app/AutoplayWayOut.h"

#include <cmath>

#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/scene/Scene.h"

namespace app {

namespace {
constexpr float kKnee = 0.5f;        // metres above the ground the walk is looked along: below a fence's top rail
constexpr int kDirections = 32;      // points looked at on each ring round the walker
constexpr float kRingStep = 0.5f;    // metres between the rings
constexpr float kOnGround = 0.3f;    // how far a ring's point may lie from walkable ground
constexpr float kTriedAround = 1.0f;  // metres round a way out already tried that are passed over
}  // namespace

bool AutoplayWayOut::reachesHome(const glm::vec3& from) {
    engine::NavWorld* nav = scene_.findSystem<engine::NavWorld>();
    if (!home_ || !nav || !nav->built()) return true;
    return nav->reachable(from, *home_);
}

bool AutoplayWayOut::clearWalk(const glm::vec3& a, const glm::vec3& b, float radius) {
    engine::PhysicsWorld* physics = scene_.findSystem<engine::PhysicsWorld>();
    if (!physics) return true;
    glm::vec3 along(b.x - a.x, 0.0f, b.z - a.z);
    const float length = glm::length(along);
    if (length < 1e-3f) return true;
    along /= length;
    const glm::vec3 side(-along.z, 0.0f, along.x);
    // The middle and both flanks, a little inside the walker so that his own capsule is not met.
    for (const float offset : {0.0f, radius * 0.9f, -radius * 0.9f}) {
        glm::vec3 origin = glm::vec3(a.x, kKnee, a.z) + side * offset;
        float left = length;
        // Past what does not block for good, on to what might behind it.
        while (left > 0.0f) {
            const std::optional<engine::RaycastHit> hit = physics->raycast(origin, along, left);
            if (!hit) break;
            if (hit->volume && hit->volume->navObstacle) return false;
            const float past = hit->distance + 0.05f;
            origin += along * past;
            left -= past;
        }
    }
    return true;
}

std::optional<glm::vec3> AutoplayWayOut::find(const glm::vec3& from, float radius, float reach,
                                              const std::vector<glm::vec3>& avoid) {
    engine::NavWorld* nav = scene_.findSystem<engine::NavWorld>();
    if (!home_ || !nav || !nav->built()) return std::nullopt;
    ++searches_;
    constexpr float kTurn = 6.28318530718f / kDirections;
    for (float ring = kRingStep; ring <= reach + 1e-3f; ring += kRingStep) {
        std::optional<glm::vec3> best;
        float bestWalk = 0.0f;
        for (int i = 0; i < kDirections; ++i) {
            const float angle = kTurn * static_cast<float>(i);
            const glm::vec3 probe = from + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * ring;
            const std::optional<glm::vec3> ground = nav->sampleNearest(probe, kOnGround);
            if (!ground) continue;
            bool tried = false;
            for (const glm::vec3& t : avoid) tried = tried || glm::distance(glm::vec2(t.x, t.z), glm::vec2(ground->x, ground->z)) < kTriedAround;
            if (tried || !clearWalk(from, *ground, radius)) continue;
            // Of the points on the nearest ring that lead home, the one with the shortest walk on.
            const std::optional<float> walk = nav->pathLength(*ground, *home_);
            if (walk && (!best || *walk < bestWalk)) {
                best = *ground;
                bestWalk = *walk;
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

}  // namespace app
