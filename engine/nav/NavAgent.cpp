/*
 * Holds an agent's orders and reports its progress, while NavWorld and its Detour crowd do the
 * walking. setDestination() snaps the point to the mesh, resets the path flags and passes the
 * request on; the distance and path queries then read those flags, which NavWorld shares as a
 * friend. onCreate() has to run before onEnable() and onDisable(), which use world_ unchecked.
 */
#include "engine/nav/NavAgent.h"

#include <DetourCrowd.h>

#include <cmath>
#include <limits>
#include <span>

#include "engine/nav/NavWorld.h"
#include "engine/nav/WalkableMesh.h"
#include "engine/scene/Scene.h"

namespace engine {

void NavAgent::describe(FieldVisitor& fields) {
    fields.field("speed", speed);
    fields.field("acceleration", acceleration);
    fields.field("angularSpeed", angularSpeed);
    fields.field("stoppingDistance", stoppingDistance);
    fields.field("radius", radius);
    fields.field("height", height);
    fields.field("autoBraking", autoBraking);
}

void NavAgent::onCreate() { world_ = &scene().system<NavWorld>(); }

void NavAgent::onEnable() { world_->attach(*this); }

void NavAgent::onDisable() { world_->detach(*this); }

// Leaves stopped_ alone, so an agent held by stop() stays held when it is given a new destination.
void NavAgent::clearPath() {
    hasDestination_ = false;
    requestSent_ = false;
    awaitingPath_ = false;
    pathReady_ = false;
    arrived_ = false;
    finalApproach_ = false;
}

bool NavAgent::setDestination(const glm::vec3& point) {
    if (!world_ || !world_->entryOf(*this)) return false;
    world_->ensureBuilt();
    const auto spot = world_->mesh_->nearest(point, world_->settings_.snapDistance);
    if (!spot) return false;
    // Comes after every check that can fail, so a refused call leaves the current walk untouched.
    clearPath();
    hasDestination_ = true;
    destination_ = spot->point;
    destinationPolygon_ = spot->polygon;
    awaitingPath_ = true;
    // Asked at once when on the surface; otherwise as soon as it gets there.
    world_->sendRequest(world_->agents_[static_cast<std::size_t>(slot_)], *this);
    return true;
}

glm::vec3 NavAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

float NavAgent::remainingDistance() const { return remainingDistanceUpTo(std::numeric_limits<float>::infinity()); }

float NavAgent::remainingDistanceUpTo(float limit) const {
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    if (!hasDestination_) return 0.0f;
    if (awaitingPath_ || !pathReady_) return kUnknown;
    const dtCrowdAgent* ag = world_ ? world_->crowdAgent(*this) : nullptr;
    if (!ag) return kUnknown;
    const glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    // No walk on the surface is shorter than the straight line; the margin keeps float rounding in the
    // sum of the path's legs from ever turning a walk within the limit into one beyond it.
    const float least = glm::distance(at, destination_);
    // For a limit of 10 the margin is 0.001 + 0.001, so only a gap above 10.002 returns here. An
    // infinite limit never does.
    if (least > limit + 1e-3f + std::abs(limit) * 1e-4f) return least;
    if (finalApproach_) return glm::distance(at, approachTarget_) + glm::distance(approachTarget_, destination_);
    const float* t = ag->corridor.getTarget();
    const glm::vec3 pathEnd(t[0], t[1], t[2]);
    const auto along = world_->mesh_->corridorLength(
        at, pathEnd,
        std::span<const std::uint32_t>(ag->corridor.getPath(), static_cast<std::size_t>(ag->corridor.getPathCount())));
    // With no length along the corridor, the straight line serves as a lower bound; the real walk
    // may be longer.
    if (!along) return least;
    // The second term is the gap left when the path ends short of the destination.
    return *along + glm::distance(pathEnd, destination_);
}

bool NavAgent::pathPending() const { return hasDestination_ && awaitingPath_; }

bool NavAgent::hasPath() const { return hasDestination_ && pathReady_; }

void NavAgent::resetPath() {
    clearPath();
    if (world_) {
        // The flags are cleared in any case; only an entry with a crowd index has something to
        // halt.
        if (const NavWorld::AgentEntry* e = world_->entryOf(*this); e && e->crowd >= 0) world_->halt(*e);
    }
}

// Destination and path flags stay as they are, which lets resume() carry on.
void NavAgent::stop() { stopped_ = true; }

void NavAgent::resume() { stopped_ = false; }

glm::vec3 NavAgent::velocity() const {
    const dtCrowdAgent* ag = world_ ? world_->crowdAgent(*this) : nullptr;
    return ag ? glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : glm::vec3(0.0f);
}

bool NavAgent::warp(const glm::vec3& point) { return world_ && world_->warpAgent(*this, point); }

bool NavAgent::isOnSurface() const {
    const dtCrowdAgent* ag = world_ ? world_->crowdAgent(*this) : nullptr;
    // Being in the crowd is not enough: any state other than walking counts as off the surface.
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace engine
